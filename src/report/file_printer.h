#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "devices/page_orientation.h"
#include "engine/canvas_report.h"
#include "report/graphic_block.h"
#include "report/header_settings.h"
#include "report/open_failure.h"
#include "report/page_index.h"
#include "report/picture_cache.h"
#include "report/rp_string_object.h"
#include "report/stream_mode.h"
#include "report/value_text_index.h"

class TBitmap;
class TGraphic;
class TStream;

// How GotoPage finds a page: through the page index's shortcut, or by
// following every link (for comparing the two).
enum class TPageWalk { Indexed, LinksOnly };

// The report object that reads a report file: it opens the file by its
// stream mode, reads the header once per opened stream, moves between
// pages through the page records' links, keeps the file's named values,
// and offers the primitive readers with which pages are replayed and
// printed. Every byte it reads comes from outside: sizes are checked
// against what the stream still holds before anything is allocated, and
// link and reference chains are bounded by what the file could hold.
class TFilePrinter : public TCanvasReport {
public:
    TFilePrinter();
    // Reads and draws as render output on renderDevice (not owned) from
    // its creation on; see TBaseReport.
    explicit TFilePrinter(TRPBaseDevice* renderDevice, TPageWalk walk = TPageWalk::Indexed);
    ~TFilePrinter() override;

    // ---- virtual operations, in slot order ----
    void Start() override;
    void Finish() override;
    void Execute() override;
    void SetNamedValue(const std::string& name, const std::string& value) override;
    void LookupNamedValue(const std::string& name, std::string& value) override;
    // Positions Stream at the first command of page n (a number above the
    // page count means the last page).
    virtual void GotoPage(uint16_t n);
    // Replays one page onto the current device.
    virtual void PrintPage(uint16_t n);
    // Forgets the pictures decoded for the page drawn last.
    void ForgetPagePictures();

    // Prints pages first..last with the given copies as one print job.
    void PrintRange(int32_t first, int32_t last, int32_t copies);
    // Asked from an event handler while a job runs (the window closing):
    // the job stops before its next page and its document is cancelled
    // instead of submitted.
    void CancelPrinting();
    bool CancelRequested() const { return FCancelRequested; }

    // The jobs between these two calls form one print command: the output
    // file that a report header names is asked about once, for the first
    // job, and the answer holds for the others, whose pages all go into
    // that one file, written when the command ends (unless it was
    // cancelled); then the printer's output file is cleared again. A job
    // outside a command is a command of its own. EndPrintCommand raises
    // when the file cannot be written.
    void BeginPrintCommand();
    void EndPrintCommand();
    // Prints the command's jobs into this file (already resolved and
    // checked by the caller) whatever the header names; nothing is asked.
    void SetCommandOutputFile(const std::string& path);

    // Loads the header if needed and returns the header's page count (the
    // engine's initial count until a header has been read).
    int32_t GetPageCount();
    void SetStreamMode(TStreamMode mode);
    TStreamMode GetStreamMode() const { return StreamMode; }
    std::string LookupNamedValue(const std::string& name);

    // ---- steps of reading ----
    // False when the input cannot be opened: the reader's message has been
    // shown, and OpenFailure says why.
    bool OpenInputStream();
    // Why the last opening of the input failed; none once it opened.
    const std::optional<TOpenFailure>& OpenFailure() const { return FOpenFailure; }
    void LoadHeader();
    void ReadPageRecord();
    // Sets the navigation start state: page 1 is reached through the
    // forward link of an imaginary page 0 just after the header.
    void StartNavigation();
    // Puts the drawing state back to a fresh reader's, as at the start of a
    // job: font, pen and brush, output selection, named values.
    void ResetReplayState();
    // Frees the stream (only forgets it in smUser mode).
    void FreeStream();
    void ClearNamedValues();

    // ---- readers at the current position of Stream ----
    uint8_t ReadByte();
    int16_t ReadInt16();
    int32_t ReadInt32();
    double ReadFloat();
    // A text, after macro expansion.
    std::string ReadText();
    // A text exactly as stored.
    std::string ReadRawText();
    // A value text, following back references; no macro expansion.
    std::string ReadValueText();
    // A new bitmap, metafile or icon filled from a graphic block.
    std::unique_ptr<TGraphic> ReadGraphic();
    // Fills the bitmap from a graphic block whatever its kind.
    void ReadBitmapInto(TBitmap& bitmap);
    // A graphic block's kind and bytes, not decoded.
    TGraphicBlock ReadGraphicBlock();
    TPoint ReadPoint();
    TRect ReadRect();
    void ReadBuffer(void* buffer, size_t count);
    // Reads count bytes, refusing a count larger than what the stream holds.
    std::vector<uint8_t> ReadBytes(int64_t count);
    void ExpectCode(uint8_t code);

    // ---- fields ----
    TStream* Stream = nullptr; // owned through FOwnedStream except in smUser mode
    TStreamMode StreamMode = smMemory;
    std::string FileName;
    int32_t PrevPagePos = 0;
    int32_t PagePos = 0;
    int32_t NextPagePos = 0;
    double PageWidth = 0;
    double PageHeight = 0;
    int32_t FileVersion = 0;
    bool GraphicElsewhere = false;
    TPageOrientation PendingOrientation = orDefault;
    // Named values in order of first definition.
    std::vector<std::pair<std::string, std::unique_ptr<TRPStringObject>>> NamedValues;
    bool HeaderLoaded = false;
    // The header's printer settings and output file, as last read.
    THeaderSettings HeaderSettings;

private:
    // count, when the stream holds that many bytes more; otherwise the
    // stream is moved to its end and EReadError raised.
    int64_t AvailableCount(int64_t count);
    THeaderSettings ReadHeaderSettings();
    void ApplyPrinterSettings(const THeaderSettings& settings);
    // The header's output file: asked about once per print command.
    void ConfirmOutputFile(const std::string& name);
    // Passes the command's output file on to the printer for this job.
    void ApplyOutputFileDecision();
    // Clears a printer output file set for the ending command.
    void ReleaseOutputFile();
    // Steps of a print job that PrintRange runs inside its clean-up.
    void RunPrintJob(int32_t first, int32_t last, int32_t copies);
    void EndPrintJob(bool failing);
    // Size and data of a graphic block, inline or at its position.
    std::vector<uint8_t> ReadGraphicData();
    std::unique_ptr<TGraphic> ReadSharedBitmap();
    void LoadGraphic(TGraphic& graphic, const std::vector<uint8_t>& data);
    // Moves to the record at link; false when there is no link.
    bool FollowLink(int32_t link, int64_t& stepsLeft);
    int64_t MaxLinkSteps() const;
    TStream& Input();

    // The indexes describe one stream: they are forgotten when it has gone
    // or changed size.
    void ForgetIndexesOfOldStream();
    TPageIndex& PageIndex();
    TValueTextIndex& ValueTextIndex();
    // What the running print command decided about printing into a file.
    struct TOutputFileDecision {
        bool Decided = false;
        std::string Path; // empty: the printer
    };

    const TPageWalk FWalk;
    std::unique_ptr<TStream> FOwnedStream;
    std::optional<TOpenFailure> FOpenFailure;
    TOutputFileDecision FOutputDecision;
    bool FInPrintCommand = false;
    bool FOutputFileSet = false; // this object gave the printer an output file
    bool FOutputFileHeld = false; // ... and holds it for the jobs of a command
    bool FCancelRequested = false;
    int64_t FHeaderEnd = 0; // position just after the header last read
    TPageIndex FPageIndex;
    TValueTextIndex FValueTextIndex;
    TPictureCache FPictures; // bitmaps decoded for the page being drawn
    const TStream* FIndexedStream = nullptr; // the stream the indexes describe
    int64_t FIndexedSize = -1;
};
