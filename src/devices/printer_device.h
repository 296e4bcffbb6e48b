#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/base_device.h"
#include "devices/context_kind.h"
#include "devices/dev_mode.h"
#include "devices/print_dialog_options.h"
#include "platform/canvas/canvas.h"

class CanvasSink;
class TPrinterCapabilities;
class TPrinterContext;
class TPrintDocument;
class TRPPrinterCanvas;
struct TPrintDialogRequest;

// The device that stands for the machine's printers, the CUPS
// destinations; the process-wide shared device is always one of these.
// A context on the selected printer is a measuring one (ckInfo) or, while
// a document is open, an output context whose document is a PDF that
// CloseDoc sends to CUPS or writes to the output file.
class TRPPrinterDevice : public TRPBaseDevice {
public:
    // A printer of the program's own in place of the scheduler's (for
    // fuzzing the print path): the only printer listed, with these
    // capabilities, whose finished documents go to Submit instead of a
    // queue. A document printed into an output file is still written.
    struct TStandIn {
        std::string Name;
        std::shared_ptr<const TPrinterCapabilities> Capabilities;
        std::function<void(TPrintDocument& document)> Submit;
    };

    TRPPrinterDevice();
    ~TRPPrinterDevice() override;

    // Puts the stand-in in place of the scheduler's printers, chosen, as
    // a device starts with the default printer. No document may be open.
    void UseStandIn(TStandIn standIn);

    // The printer canvas, made on the first call and kept with the device.
    TCanvas* GetDrawCanvas() override;
    int32_t GetDpiX() override;
    int32_t GetDpiY() override;
    TRect GetMarginsPx() override;
    const TDeviceList* GetBinList() override;
    const TDeviceList* GetPaperList() override;
    const TDeviceList* GetFontList() override;
    const TDeviceList* GetPrinterList() override;
    TPageOrientation GetOrientation() override;
    void PutOrientation(TPageOrientation orientation) override;
    int32_t GetMaxCopies() override;
    void PutCopies(int32_t copies) override;
    int32_t GetCopies() override;
    void PutDuplex(TRPDuplex duplex) override;
    TRPDuplex GetDuplex() override;
    void PutCollate(bool collate) override;
    bool GetCollate() override;
    int32_t GetPageHeightPx() override;
    int32_t GetPageWidthPx() override;
    // Never 0: an empty text, or one the printer cannot measure, gives 1.
    int32_t GetTextWidthPx(const std::string& text) override;
    void SendRaw(const uint8_t* bytes, int32_t count) override;
    void OpenDocAndPage() override;
    void OpenDoc() override;
    void CloseDoc() override;
    void CancelDoc() override;
    void NextSheet() override;
    void StartSheet(bool output) override;
    bool PickBin(const std::string& name, bool exact) override;
    bool PickPaper(const std::string& name, bool exact) override;
    void GetPaperLimits(TPoint& smallest, TPoint& largest) override;
    bool PutPaperSize(int32_t code, int32_t width, int32_t length) override;
    bool HasBin(int32_t code) override;
    bool HasPaper(int32_t code) override;
    bool CanOrient() override;
    bool CanDuplex() override;
    bool CanCollate() override;

    // True when no printer is installed or none could be chosen.
    bool NoPrinters();
    // Chooses the default printer if none is chosen; the selected index,
    // negative when there is none.
    int32_t EnsurePrinterChosen();
    // n < 0 chooses the system's default printer.
    void SelectPrinterIndex(int32_t n);
    bool SelectPrinterByName(const std::string& name, bool exact);
    int32_t FindPrinterItem(const std::string& device, const std::string& driver, const std::string& port);
    // The settings record in use; nullptr when there are no printers.
    TDevMode* CurrentSettings();
    std::string SelDeviceName() const;
    std::string SelDriverName() const;
    std::string SelPortName() const;
    void RequireContext(TRPContextKind kind);
    TRPContextKind ContextKind() const { return FContextKind; }
    // Resets the context with the settings record when forced, or when
    // the record changed while only an information context exists.
    void ApplySettings(bool force);
    // Runs the system print dialog; true when the user confirmed.
    bool RunPrintDialog(TRPPrintDialogOptions& options);
    // Set (or, with an empty name, clear) the print-to-file destination.
    void PutOutputFile(const std::string& name);
    // While the output file is held, the documents printed into it become
    // one file: each document that closes keeps its pages open for the
    // next, and the file is written when the hold ends (with commit) or
    // dropped (without). Ending the hold also clears the output file.
    void HoldOutputFile();
    void EndOutputFileHold(bool commit);
    const std::optional<std::string>& OutputFile() const { return FOutputFile; }
    bool PageOpen() const { return FPageOpen; }
    bool SettingsDirty() const { return FSettingsDirty; }
    // The context's colour count: 2 on a printer without colour, -1 on a
    // colour one, 0 without a context.
    int32_t ContextColorCount();
    // Where the printer canvas draws: the current context's surface, made
    // on demand; none when no context can be had.
    CanvasSink* ContextSink();
    // The last buffer SendRaw handed to the printer, with its 16-bit count.
    const std::vector<uint8_t>& LastRawBuffer() const { return FLastRawBuffer; }

    // Jobs handed to the scheduler since the device was made; a print
    // command counts its own by the difference.
    int32_t JobsSubmitted() const { return FJobsSubmitted; }
    // Starts a run of documents (a print command, or a job of its own) in
    // which a queue that leaves out pass-through bytes is warned of once.
    void BeginWarningRun() { FRawDropWarned = false; }

    // Both raise EReportError: with a document open, and without one.
    void RequireNoDoc();
    void RequireDocOpen();

    // Called while a document is being spooled: lets pending events run
    // and answers whether to go on, i.e. whether the shared printer device
    // is not abandoning its document.
    static bool JobAbortProc();

private:
    void LoadPrinter(int32_t n);
    void ReleasePrinter();
    void DropPrinterLists();
    void SaveDrawState();
    void RestoreDrawState();
    void AttachCanvas();
    void StartDocumentPage();
    void SubmitDocument(TPrintDocument& document);
    void CheckJobSettings();
    [[noreturn]] void RaiseInvalidPrinter();
    TPrintDialogRequest MakeDialogRequest(const TRPPrintDialogOptions& options);
    void TakeDialogAnswer(const TPrintDialogRequest& request, TRPPrintDialogOptions& options);
    void WriteSetting(int16_t TDevMode::*member, uint32_t bit, int16_t value);
    bool SettingPresent(uint32_t bit);

    std::optional<std::string> FSelDevice;
    std::optional<std::string> FSelDriver;
    std::optional<std::string> FSelPort;
    std::unique_ptr<TDevMode> FSettings;
    // The selected printer as opened: its capabilities, when they could be
    // read.
    bool FPrinterOpen = false;
    std::unique_ptr<TPrinterCapabilities> FCapabilities;
    std::unique_ptr<TPrinterContext> FContext;
    std::string FDefaultPrinter;
    TRPContextKind FContextKind = ckNone;
    std::unique_ptr<TDeviceList> FFontNames;
    std::unique_ptr<TDeviceList> FPrinterItems;
    std::unique_ptr<TDeviceList> FBinItems;
    std::unique_ptr<TDeviceList> FPaperItems;
    int32_t FSelIndex = -2;
    std::optional<std::string> FOutputFile;
    bool FHoldOutput = false;
    std::unique_ptr<TPrintDocument> FHeldDocument;
    std::unique_ptr<TRPPrinterCanvas> FPrinterCanvas;
    bool FStateSaved = false;
    std::optional<TCanvas::TState> FSavedState;
    bool FSettingsDirty = false;
    std::vector<uint8_t> FLastRawBuffer;
    bool FPageOpen = false;
    bool FKeepSettings = false;
    bool FNoPrintersCache = false;
    int32_t FJobsSubmitted = 0;
    bool FRawDropWarned = false;
    std::optional<TStandIn> FStandIn;
};
