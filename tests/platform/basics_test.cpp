/*
 * Exercises the numeric and input basics of the platform layer at their limits: rounding,
 * rectangle sizes, bounds-checked field reads, and the memory and file streams. Sizes and rounded
 * values saturate where int32_t runs out, whereas reads beyond the data throw. The file stream
 * tests get their input from WriteTemp, which creates a real file, and each test removes the files
 * it asked for.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <unistd.h>
#include <csignal>
#include <sys/wait.h>

#include "platform/base/exceptions.h"
#include "platform/io/byte_reader.h"
#include "platform/io/file_stream.h"
#include "platform/base/geometry.h"
#include "platform/io/memory_stream.h"
#include "platform/base/rounding.h"

TEST(Rounding, HalvesGoToEvenAndExtremesSaturate)
{
    struct Case { double in; int32_t out; };
    // Neighbouring halves show the tie rule: 1.5 and 2.5 both give 2, and 12.5 gives 12 while 37.5
    // gives 38. Infinity saturates like any huge value, but NaN has no nearer end and gives 0.
    const Case cases[] = {
        {0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {12.5, 12}, {37.5, 38},
        {0.49999, 0}, {-2.6, -3}, {1e300, std::numeric_limits<int32_t>::max()},
        {-1e300, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<double>::infinity(), std::numeric_limits<int32_t>::max()},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Round(c.in), c.out) << c.in;
}

TEST(MemoryStream, ReadPastTheEndRaises)
{
    TMemoryStream s({1, 2, 3});
    uint8_t b[2];
    s.ReadBuffer(b, 2);
    EXPECT_EQ(b[1], 2);
    // One byte is left, so a two-byte ReadBuffer must throw instead of filling half of b.
    EXPECT_THROW(s.ReadBuffer(b, 2), EReadError);
    // Seeking past the end is accepted. Remaining then stays at 0 instead of going negative, and
    // Read reports 0 bytes where ReadBuffer would throw.
    s.Seek(100);
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(s.Read(b, 1), 0u);
}

namespace {
std::string WriteTemp(const std::vector<uint8_t>& bytes)
{
    // mkstemp writes the final name over the X's, so this has to be a writable array. The caller
    // owns the file and must unlink it.
    char path[] = "/tmp/orvel-stream-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
    return path;
}
} // namespace

TEST(FileStream, ReadsAcrossBufferBoundariesAndSeeks)
{
    std::vector<uint8_t> bytes(200000);
    // The pattern repeats every 256 bytes, so data read from a wrong offset differs unless the
    // error is a multiple of 256.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    std::string path = WriteTemp(bytes);
    TFileStream s(path);
    EXPECT_EQ(s.Size(), 200000);
    std::vector<uint8_t> got(100000);
    s.Seek(60000);
    s.ReadBuffer(got.data(), got.size());
    EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + 60000));
    s.Seek(5);
    uint8_t b;
    s.ReadBuffer(&b, 1);
    EXPECT_EQ(b, bytes[5]);
    s.Seek(199999);
    uint8_t two[2];
    EXPECT_THROW(s.ReadBuffer(two, 2), EReadError);
    unlink(path.c_str());
}

// Small reads come out of the buffer without a call to the stream; the
// position, seeks and the end must count them all the same.
TEST(FileStream, SmallReadsKeepThePositionAcrossTheBuffer)
{
    std::vector<uint8_t> bytes(150000);
    // Adding i >> 8 makes bytes 256 apart differ by one, so even a slip by a whole block of 256
    // shows.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + (i >> 8));
    std::string path = WriteTemp(bytes);
    TFileStream s(path);
    // Pieces of 1 to 7 bytes over two buffer boundaries, with a seek back
    // into the buffer and one forward out of it along the way.
    size_t at = 0;
    // Lengths cycle through 1 to 7, 28 bytes per round. The margin of 8 keeps the longest read
    // inside the file, so no read here may throw.
    for (size_t step = 0; at + 8 < bytes.size(); ++step) {
        const size_t n = 1 + step % 7;
        uint8_t got[8] = {};
        s.ReadBuffer(got, n);
        ASSERT_TRUE(std::equal(got, got + n, bytes.begin() + at)) << "at " << at;
        at += n;
        ASSERT_EQ(s.Position(), static_cast<int64_t>(at));
        ASSERT_EQ(s.Remaining(), static_cast<int64_t>(bytes.size() - at));
        // By now 19998 bytes are consumed, so this goes back to 19898. The later jump goes from
        // 35901 to 65901.
        if (step == 5000) {
            at -= 100;
            s.Seek(static_cast<int64_t>(at));
        } else if (step == 9000) {
            at += 30000;
            s.Seek(static_cast<int64_t>(at));
        }
    }
    s.Seek(static_cast<int64_t>(bytes.size()) - 3);
    uint8_t tail[3];
    s.ReadBuffer(tail, 2);
    EXPECT_EQ(s.Position(), static_cast<int64_t>(bytes.size()) - 1);
    // The refused read still uses up the single byte left: the position moves from 149999 to
    // 150000, not back to where the read began.
    EXPECT_THROW(s.ReadBuffer(tail, 2), EReadError);
    EXPECT_EQ(s.Position(), static_cast<int64_t>(bytes.size()));
    unlink(path.c_str());
}

TEST(FileStream, SharedReadersAllowedWritersRefused)
{
    std::string path = WriteTemp({1, 2, 3});
    TFileStream first(path);
    EXPECT_NO_THROW(TFileStream second(path));

    // A program holding a write lock keeps us out.
    std::string locked = WriteTemp({4});
    int fd = open(locked.c_str(), O_RDWR);
    // The lock needs a second process, because fcntl locks belong to a process and never conflict
    // with its own.
    pid_t child = fork();
    if (child == 0) {
        // Zeroed start and length with SEEK_SET cover the whole file, however long it grows.
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        fcntl(fd, F_SETLK, &l);
        sleep(2);
        // _exit ends the child without running the test framework's exit handlers a second time.
        _exit(0);
    }
    // Gives the child time to take the lock; its two-second sleep holds it well past this wait.
    usleep(300000);
    EXPECT_THROW(TFileStream s(locked), EFOpenError);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(fd);
    EXPECT_THROW(TFileStream s("/nonexistent/orvel.rel"), EFOpenError);
    unlink(path.c_str());
    unlink(locked.c_str());
}

TEST(MemoryStream, LoadFromFileRefusesWhatIsNotAFile)
{
    TMemoryStream s;
    // On Linux a directory can be opened for reading, so a successful open alone does not prove
    // that the path is a file.
    EXPECT_THROW(s.LoadFromFile("/tmp"), EFOpenError);
    EXPECT_THROW(s.LoadFromFile("/nonexistent/orvel.rel"), EFOpenError);
}

TEST(Geometry, RectangleSizesSaturate)
{
    // The true width is 2^32 - 1, which does not fit in int32_t.
    const TRect whole{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(whole.Width(), INT32_MAX);
    EXPECT_EQ(whole.Height(), INT32_MAX);
    // Reversed edges give negative sizes, not zero: the width clamps at the lower end and the
    // height is simply -5.
    const TRect reversed{INT32_MAX, 0, INT32_MIN, -5};
    EXPECT_EQ(reversed.Width(), INT32_MIN);
    EXPECT_EQ(reversed.Height(), -5);
}

TEST(ByteReader, ReadsBothByteOrdersAndRefusesToReadPastTheEnd)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x84, 0x00, 0x00, 0x80, 0x3F};
    const TByteReader<> in(bytes);
    EXPECT_EQ(in.U16(0), 0x0201u);
    EXPECT_EQ(in.I16(2), int16_t(0x8403));
    EXPECT_EQ(in.U32(0), 0x84030201u);
    EXPECT_EQ(in.I32(0), int32_t(0x84030201u));
    EXPECT_EQ(in.BigU32(0), 0x01020384u);
    EXPECT_EQ(in.F32(4), 1.0f);
    EXPECT_EQ(in.Slice(6, 2).size(), 2u);
    // A tail starting past the end is empty and does not throw. HasItems answers false, since 3
    // items of 2 bytes from offset 4 would end at 10 of 8.
    EXPECT_TRUE(in.Tail(9).empty());
    EXPECT_FALSE(in.HasItems(4, 3, 2));
    // The last byte can be read alone, but no wider field reaches past it.
    EXPECT_EQ(in.U8(7), 0x3F);
    EXPECT_THROW(in.U8(8), EByteRangeError);
    EXPECT_THROW(in.U16(7), EByteRangeError);
    EXPECT_THROW(in.U32(5), EByteRangeError);
    // Adding the field's 4 bytes to this offset wraps round to 2, so a check written as offset + 4
    // <= size would let it through.
    EXPECT_THROW(in.BigU32(size_t(-2)), EByteRangeError);
    EXPECT_THROW(in.Slice(4, 5), EByteRangeError);
    EXPECT_THROW(in.NeedItems(0, 5, 2), EByteRangeError);
}
