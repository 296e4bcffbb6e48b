#pragma once
#include <string>
#include <vector>

#include "platform/io/stream.h"

// A read-only stream over a file, opened for shared reading: other readers
// may open the same file, writers are refused. On Linux this is a shared
// advisory lock; a file that another program holds locked for writing
// counts as locked and cannot be opened. Reads go through a buffer, since
// a report is read a few bytes at a time; the buffer from the position on
// is the stream's window, read without a call.
class TFileStream : public TStream {
public:
    // Raises EFOpenError when the file is missing, locked or unreadable.
    explicit TFileStream(const std::string& fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    size_t Read(void* buffer, size_t count) override;
    // The stream is read-only: writing raises EStreamError.
    size_t Write(const void* buffer, size_t count) override;
    void Seek(int64_t position) override;
    int64_t Position() const override;
    int64_t Size() const override { return FSize; }

private:
    bool Fill();
    // Lays the window over the buffer from FPosition on, or empties it
    // when the buffer does not hold FPosition.
    void PlaceWindow();

    int FHandle = -1;
    int64_t FSize = 0;
    int64_t FPosition = 0; // the position while the window is empty
    std::vector<uint8_t> FBuffer;
    int64_t FBufferStart = 0; // file position of FBuffer[0]
    size_t FBufferLength = 0; // valid bytes in FBuffer
};
