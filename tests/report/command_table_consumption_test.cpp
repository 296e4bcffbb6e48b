// The replay consumes exactly the operands that the command table lists:
// every command is followed by a text-background-colour command carrying
// its place in the page, and the replay must see each of them in order.
#include <gtest/gtest.h>

#include "report/command_table.h"
#include "report/replay_fixture.h"

namespace {

// Builds one page that holds each table command except the end-of-page code, replays it at four
// format versions, and checks that the reader stays in step. After each command comes a
// TextBackColor whose colour is a running number. The recording subclass collects the colours
// passed to SetTextBackColor and hands them on to the real replay. A command that reads too few or
// too many operand bytes shifts what follows, so its number goes missing or arrives wrong, and the
// matching entry in names tells which command it was.
class TRecordingReport : public TReplayReport {
public:
    TColor SetTextBackColor(TColor color) override
    {
        Sentinels.push_back(color);
        return TReplayReport::SetTextBackColor(color);
    }
    std::vector<TColor> Sentinels;
};

TRelOperands BenignOperands(const TCommandSpec& command)
{
    TRelOperands out;
    for (const TOperandSpec& o : command.Operands) {
        switch (o.Kind) {
        case TOperandKind::Byte: out.emplace_back(o.Name, int64_t{1}); break;
        case TOperandKind::Int16:
            if (o.Name != "LastIndex")
                out.emplace_back(o.Name, int64_t{90});
            break;
        case TOperandKind::Int32:
            if (o.Name != "Size")
                out.emplace_back(o.Name, int64_t{0});
            break;
        // This value must differ from the running numbers, because the table's own colour operands
        // can reach SetTextBackColor too; the check below drops it by value.
        case TOperandKind::Color: out.emplace_back(o.Name, int64_t{0x123456}); break;
        case TOperandKind::Float: out.emplace_back(o.Name, 0.5); break;
        case TOperandKind::Text: out.emplace_back(o.Name, std::string("Arial")); break;
        case TOperandKind::ValueText: out.emplace_back(o.Name, std::string("v")); break;
        case TOperandKind::Graphic:
        case TOperandKind::Pattern:
            out.emplace_back(o.Name, TRelGraphic{1, SolidBmp(2, 2, 0x00FF00)});
            break;
        case TOperandKind::Rect: out.emplace_back(o.Name, TRelRectValue{0.1, 0.2, 0.3, 0.4}); break;
        case TOperandKind::Points: out.emplace_back(o.Name, TRelPoints{{0.1, 0.2}, {0.3, 0.4}}); break;
        case TOperandKind::Data: out.emplace_back(o.Name, std::string("abc")); break;
        }
    }
    return out;
}

TEST(CommandTableAgainstReplay, EveryCommandConsumesItsOperandsInEveryGate)
{
    EnsureGuiApplication();
    for (int32_t version : {1101, 1999, 2000, 2018}) {
        SCOPED_TRACE(version);
        TRelFile file(version);
        TRelBuffer& page = file.AddPage().Commands;
        std::vector<TColor> expected;
        std::vector<std::string_view> names;
        for (const TCommandSpec& c : CommandTable()) {
            // An end-of-page code in the middle would stop the replay before the remaining
            // commands were reached.
            if (c.Code == EndPageCode)
                continue;
            page.Command(c, BenignOperands(c));
            // The size is taken before the push, so the numbers run 1, 2, 3 and so on, one for
            // each command written.
            expected.push_back(static_cast<TColor>(expected.size() + 1));
            names.push_back(c.Name);
            page.Command("TextBackColor", {{"Color", int64_t{expected.back()}}});
        }

        auto device = std::make_unique<TReplayDevice>();
        TSharedDeviceSwap swap(std::move(device));
        TMemoryStream stream(file.Build());
        TRecordingReport report;
        report.SetStreamMode(smUser);
        report.Stream = &stream;
        report.StartNavigation();
        report.PixelsPerInchX = report.PixelsPerInchY = 100;
        report.Printing = 1;
        report.PrintPage(1);
        report.Printing = 0;

        // Each command's sentinel arrives, and only after that command.
        std::vector<TColor> seen;
        for (TColor c : report.Sentinels)
            if (c != 0x123456)
                seen.push_back(c);
        // The sizes must match before the loop indexes expected and names by the position in seen.
        ASSERT_EQ(seen.size(), expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_EQ(seen[i], expected[i]) << "after " << names[i];
        EXPECT_EQ(stream.Position(), stream.Size()) << "the replay stops just after the end of page";
    }
}

} // namespace
