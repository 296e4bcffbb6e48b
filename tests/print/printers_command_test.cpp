// orvel-rel printers on the test queues: the device's list, its default and
// what each queue offers, as text and as JSON.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "print/print_fixture.h"
#include "tools/cli_runner.h"

namespace {

class PrintersCommand : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        // A skip in SetUp keeps the test body from running, so a missing tool is reported as
        // skipped and not as a failure.
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
    }
};

TEST_F(PrintersCommand, ListsTheQueuesInOrderWithTheDefaultAndWhatEachOffers)
{
    // Both runs below need office as the default, since the text and the JSON are each checked for
    // it.
    Shell("lpadmin -d office 2>/dev/null");
    const TCliResult text = RunCli("printers");
    const TCliResult json = RunCli("printers --json");
    // The default moves to plain before the first ASSERT, because a failed ASSERT leaves the test
    // at once and office would stay the default for whatever runs next.
    Shell("lpadmin -d plain 2>/dev/null");

    ASSERT_EQ(text.ExitCode, 0) << text.Err;
    EXPECT_EQ(text.Out, "office (default)\n"
                        "  paper: US Letter (1), A4 (9), US Legal (5), Custom (256)\n"
                        "  trays: Upper Tray (1), Lower Tray (2), Manual Feed (4)\n"
                        "  duplex: yes\n"
                        "  colour: yes\n"
                        "  collation: yes\n"
                        "plain\n"
                        "  paper: US Letter (1), A4 (9)\n"
                        "  trays: Main Tray (256)\n"
                        "  duplex: no\n"
                        "  colour: no\n"
                        "  collation: yes\n");

    ASSERT_EQ(json.ExitCode, 0) << json.Err;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.Out), &error);
    // A failed parse yields an empty document, so the parser's error is checked first to show the
    // raw output instead of a puzzling count of 0.
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.Out;
    const QJsonArray printers = doc.object()["printers"].toArray();
    // Missing entries would turn into empty objects whose absent keys read as false, so the count
    // must hold before the entries are examined.
    ASSERT_EQ(printers.size(), 2);
    const QJsonObject office = printers[0].toObject();
    const QJsonObject plain = printers[1].toObject();
    EXPECT_EQ(office["name"].toString(), "office");
    EXPECT_TRUE(office["default"].toBool());
    EXPECT_FALSE(plain["default"].toBool());
    EXPECT_EQ(office["paper"].toArray().size(), 4);
    // Index 2 is the third tray, the one the text output prints as Manual Feed (4).
    EXPECT_EQ(office["trays"].toArray()[2].toObject()["name"].toString(), "Manual Feed");
    EXPECT_EQ(office["trays"].toArray()[2].toObject()["code"].toInt(), 4);
    EXPECT_TRUE(office["duplex"].toBool());
    EXPECT_FALSE(plain["duplex"].toBool());
    EXPECT_FALSE(plain["colour"].toBool());
    EXPECT_TRUE(plain["collation"].toBool());
}

} // namespace

// Expects an environment where no queue is defined, so it stays outside the fixture above. The
// JSON remains well formed, with an empty array on standard output, while the explanation goes to
// standard error and the exit code is 1.
TEST(NoQueues, OrvelRelPrintersSaysThereAreNoneAndFails)
{
    if (!CliBuilt())
        GTEST_SKIP() << "orvel-rel is not built";
    const TCliResult r = RunCli("printers --json");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_EQ(r.Out, "{\"printers\":[]}\n");
    EXPECT_NE(r.Err.find("no printers are defined"), std::string::npos) << r.Err;
}
