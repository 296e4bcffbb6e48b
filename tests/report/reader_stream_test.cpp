// Stream modes, opening failures and the file's named values.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/base/exceptions.h"
#include "support/report_fixtures.h"

namespace {

// GetPageCount opens the file and loads the header itself. The unused message list shows that no
// mode reported trouble on the way.
TEST(ReaderStream, FileAndMemoryModesReadTheSameFile)
{
    TTempFile file(NumberedPages(3, 2018));
    for (TStreamMode mode : {smMemory, smFile, smTempFile}) {
        SCOPED_TRACE(int(mode));
        TScopedScriptedUI ui;
        TFilePrinter reader;
        reader.SetStreamMode(mode);
        reader.FileName = file.Path();
        EXPECT_EQ(reader.GetPageCount(), 3);
        reader.StartNavigation();
        reader.GotoPage(3);
        EXPECT_EQ(reader.CurrentPage, 3);
        EXPECT_TRUE(ui->Messages.empty());
    }
}

// Both readers live until the end of the test, so the second opens the file before the first has
// been destroyed.
TEST(ReaderStream, TwoReadersShareAFileInPlace)
{
    TTempFile file(NumberedPages(2));
    TFilePrinter preview, printer;
    for (TFilePrinter* r : {&preview, &printer}) {
        r->SetStreamMode(smFile);
        r->FileName = file.Path();
        r->LoadHeader();
    }
    EXPECT_TRUE(preview.HeaderLoaded);
    EXPECT_TRUE(printer.HeaderLoaded);
}

TEST(ReaderStream, UnopenableFileShowsTheErrorBoxAndKeepsTheFields)
{
    TTempFile locked(NumberedPages(1));
    // Opened for writing too, because a write lock needs a descriptor with write access.
    const int fd = ::open(locked.Path().c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The braces zero the structure. A start and length of 0 then mean the whole file, however
    // long it is.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const std::string missing = locked.Path() + ".missing";
    struct Case {
        TStreamMode mode;
        std::string name;
    } cases[] = {{smMemory, missing}, {smFile, missing}, {smFile, ""}, {smMemory, "/tmp"},
                 {smFile, "/tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TScopedScriptedUI ui;
        TFilePrinter reader;
        reader.SetStreamMode(c.mode);
        reader.FileName = c.name;
        // Each attempt to open shows one message box: this call, OpenInputStream and later
        // GotoPage, three in all. The count stays at 99999 because nothing was loaded.
        EXPECT_EQ(reader.GetPageCount(), 99999);
        EXPECT_FALSE(reader.HeaderLoaded);
        EXPECT_FALSE(reader.OpenInputStream());
        ASSERT_EQ(ui->Messages.size(), 2u);
        EXPECT_EQ(ui->Messages[0].text, "Error initializing input stream \"" + c.name + "\"");
        EXPECT_EQ(ui->Messages[0].icon, TMsgIcon::Error);
        EXPECT_EQ(ui->Messages[0].buttons, TMsgButtons::Ok);
        reader.GotoPage(1); // goes on quietly after another message box
        EXPECT_EQ(reader.CurrentPage, 0);
        EXPECT_EQ(ui->Messages.size(), 3u);
    }
    // A file that another program holds locked for writing counts as locked.
    ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
    // Record locks belong to a process, so a reader in this one would not be hindered by its own
    // lock. The child does not inherit the lock and meets it as another program would.
    pid_t child = fork();
    if (child == 0) {
        TScopedScriptedUI ui;
        TFilePrinter reader;
        reader.SetStreamMode(smFile);
        reader.FileName = locked.Path();
        const bool refused = !reader.OpenInputStream() && ui->Messages.size() == 1;
        // The result travels in the exit status, 0 for refused with one message. _exit skips the
        // cleanup and the test framework's ending, which belong to the parent.
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // The status code has a meaning after a normal exit only, so a child that crashed counts as a
    // failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "locked file was opened";
    ::close(fd);
}

TEST(ReaderStream, PageCountStaysWithTheLoadedHeaderUntilAnotherIsRead)
{
    TTempFile first(NumberedPages(3));
    TScopedScriptedUI ui;
    TFilePrinter reader;
    reader.SetStreamMode(smFile);
    reader.FileName = first.Path();
    ASSERT_EQ(reader.GetPageCount(), 3);

    // While the header is loaded a new name is not even looked at.
    reader.FileName = first.Path() + ".missing";
    EXPECT_EQ(reader.GetPageCount(), 3);
    EXPECT_TRUE(ui->Messages.empty());

    // Once the header is dropped, a file that cannot be opened keeps the
    // previous file's count.
    reader.SetStreamMode(smMemory);
    // Changing the mode dropped the header, so this call does try the missing file. It shows one
    // message and returns the old 3, not the 99999 of a fresh reader.
    EXPECT_EQ(reader.GetPageCount(), 3);
    EXPECT_FALSE(reader.HeaderLoaded);
    EXPECT_EQ(ui->Messages.size(), 1u);
}

// A missing user stream raises an exception, unlike a file that cannot be opened, which shows a
// message box and lets the caller go on.
TEST(ReaderStream, UserModeWithoutAStreamIsAnError)
{
    TFilePrinter reader;
    reader.SetStreamMode(smUser);
    try {
        reader.LoadHeader();
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "StreamMode is smUser but Stream is nil");
    }
}

TEST(ReaderStream, ChangingTheModeDropsStreamAndHeader)
{
    TTempFile file(NumberedPages(2));
    TFilePrinter reader;
    reader.FileName = file.Path();
    // No mode was set, so this loads in smMemory, the mode a new reader starts in. That makes the
    // next SetStreamMode call a change to the same mode.
    reader.LoadHeader();
    ASSERT_NE(reader.Stream, nullptr);

    reader.SetStreamMode(smMemory); // the same mode: nothing happens
    EXPECT_TRUE(reader.HeaderLoaded);
    EXPECT_NE(reader.Stream, nullptr);

    reader.SetStreamMode(smFile);
    EXPECT_FALSE(reader.HeaderLoaded);
    EXPECT_EQ(reader.Stream, nullptr);
    EXPECT_EQ(reader.StreamMode, smFile);
}

TEST(ReaderStream, ModeCannotChangeDuringAJob)
{
    TFilePrinter reader;
    // Setting the field directly stands in for a running job.
    reader.Printing = 1;
    try {
        reader.SetStreamMode(smFile);
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Invalid method call.  Report already printing.");
    }
    // The refusal must come before the new mode is stored.
    EXPECT_EQ(reader.StreamMode, smMemory);
    reader.Printing = 0;
}

TEST(ReaderStream, UserStreamIsOnlyForgotten)
{
    // Declared outside the block so that it outlives the reader. Both the mode change and the
    // reader's destruction happen before the stream is used again.
    auto stream = std::make_unique<TMemoryStream>(NumberedPages(1).Build());
    {
        TFilePrinter reader;
        reader.SetStreamMode(smUser);
        reader.Stream = stream.get();
        reader.LoadHeader();
        reader.SetStreamMode(smFile);
        EXPECT_EQ(reader.Stream, nullptr);
    }
    // The reader left the stream behind the header, so it is rewound to read the header code once
    // more.
    stream->Seek(0);
    uint8_t code = 0;
    stream->ReadBuffer(&code, 1); // still alive and usable
    EXPECT_EQ(code, 'Z');
}

TEST(ReaderNamedValues, LettersAToZCompareWithoutCase)
{
    TFilePrinter reader;
    reader.SetNamedValue("Total", "1");
    // The second call replaces the value and keeps the first spelling of the name, so there is one
    // entry, "Total", with the value "2".
    reader.SetNamedValue("TOTAL", "2");
    EXPECT_EQ(reader.LookupNamedValue("total"), "2");
    ASSERT_EQ(reader.NamedValues.size(), 1u);
    EXPECT_EQ(reader.NamedValues[0].first, "Total");
    EXPECT_EQ(reader.LookupNamedValue("never"), "");

    // The bytes E9 and C9 differ by hex 20, as 'a' and 'A' do. A fold that changed that bit
    // without checking for A to Z would merge the two names and leave two entries instead of
    // three.
    reader.SetNamedValue("\xE9t\xE9", "lower");   // other letters keep their case
    reader.SetNamedValue("\xC9T\xC9", "upper");
    EXPECT_EQ(reader.NamedValues.size(), 3u);
    EXPECT_EQ(reader.LookupNamedValue("\xE9T\xE9"), "lower") << "A to Z fold";
    EXPECT_EQ(reader.LookupNamedValue("\xC9t\xC9"), "upper") << "other letters do not";
}

// Changing the mode drops the stream and the header, but the named values belong to the reader and
// stay. The file is never opened here.
TEST(ReaderNamedValues, SurviveFilesAndModes)
{
    TFilePrinter reader;
    reader.SetNamedValue("Kept", "yes");
    reader.SetStreamMode(smFile);
    reader.FileName = "elsewhere.rel";
    EXPECT_EQ(reader.LookupNamedValue("kept"), "yes");
}

} // namespace
