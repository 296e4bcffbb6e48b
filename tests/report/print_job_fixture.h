#pragma once
// Print jobs on a printer stand-in that keeps every document it was given,
// with the texts drawn on each page that reached paper.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "devices/base_device.h"
#include "engine/base_report_fixture.h"
#include "platform/canvas/canvas.h"
#include "platform/render/recording_sink.h"
#include "report/file_printer.h"
#include "support/report_fixtures.h"

class TJobDevice : public TRPBaseDevice {
public:
    struct Page {
        std::string Text; // the page's texts, separated by blanks
        TPageOrientation Orientation;
    };
    struct Document {
        std::string Title;
        int32_t Copies;
        std::vector<Page> Pages;
        bool Cancelled = false;
    };

    TJobDevice() : Canvas(Sink) {}

    TCanvas* GetDrawCanvas() override { return &Canvas; }
    int32_t GetDpiX() override { return 100; }
    int32_t GetDpiY() override { return 100; }
    int32_t GetTextWidthPx(const std::string& text) override { return static_cast<int32_t>(text.size()) * 10; }
    void OpenDoc() override
    {
        ASSERT_FALSE(InJob) << "a document inside a document";
        InJob = true;
        FPageOpen = false;
        Documents.push_back({DocTitle, GetCopies(), {}});
    }
    void StartSheet(bool output) override
    {
        ASSERT_TRUE(InJob);
        EndPage();
        Sheets.push_back(output);
        if (output) {
            Sink.Calls.clear();
            FPageOrientation = GetOrientation();
            FPageOpen = true;
        }
    }
    void CloseDoc() override
    {
        ASSERT_TRUE(InJob);
        EndPage();
        InJob = false;
    }
    void CancelDoc() override
    {
        ASSERT_TRUE(InJob);
        FPageOpen = false;
        Documents.back().Cancelled = true;
        InJob = false;
    }

    // The texts of every page output, one entry per page, over all documents.
    std::vector<std::string> PrintedPages() const
    {
        std::vector<std::string> pages;
        for (const Document& d : Documents)
            for (const Page& p : d.Pages)
                pages.push_back(p.Text);
        return pages;
    }

    TRecordingSink Sink;
    TCanvas Canvas;
    std::vector<Document> Documents;
    std::vector<bool> Sheets; // StartSheet calls: whether the page was output

private:
    void EndPage()
    {
        if (!FPageOpen)
            return;
        FPageOpen = false;
        std::string text;
        static const std::regex quoted("\"([^\"]*)\"");
        for (const std::string& call : Sink.Calls) {
            std::smatch m;
            if (call.find("TextOut(") != std::string::npos && std::regex_search(call, m, quoted))
                text += (text.empty() ? "" : " ") + m[1].str();
        }
        Documents.back().Pages.push_back({text, FPageOrientation});
    }

    bool FPageOpen = false;
    TPageOrientation FPageOrientation = orPortrait;
};

// A report file on disk, printed by a TFilePrinter in file mode (as the
// viewer prints) onto a TJobDevice that stands in for the shared device.
class PrintJobTest : public ::testing::Test {
protected:
    void SetUp() override { EnsureGuiApplication(); }

    // Writes the file and puts a fresh device in place.
    void Prepare(const TRelFile& file)
    {
        Report.reset();
        Swap.reset();
        auto device = std::make_unique<TJobDevice>();
        Device = device.get();
        Swap = std::make_unique<TSharedDeviceSwap>(std::move(device));
        File = std::make_unique<TTempFile>(file);
        Report = std::make_unique<TFilePrinter>();
        Report->SetStreamMode(smFile);
        Report->FileName = File->Path();
    }

    TScopedScriptedUI UI;
    std::unique_ptr<TSharedDeviceSwap> Swap;
    TJobDevice* Device = nullptr;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TFilePrinter> Report;
};
