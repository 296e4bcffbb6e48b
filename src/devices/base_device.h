#pragma once
#include <cstdint>
#include <string>

#include "devices/device_list.h"
#include "devices/duplex.h"
#include "devices/page_orientation.h"
#include "platform/base/geometry.h"

class TCanvas;

// The output device the engine draws through: its canvas, resolution,
// printable size and margins, printer settings, documents and pages.
// Every operation has a default except the canvas. The virtual operations
// are declared in their fixed slot order; keep it when adding overrides.
class TRPBaseDevice {
public:
    TRPBaseDevice();
    virtual ~TRPBaseDevice() = default;
    TRPBaseDevice(const TRPBaseDevice&) = delete;
    TRPBaseDevice& operator=(const TRPBaseDevice&) = delete;

    // The base has no surface: raises EAbstractError.
    virtual TCanvas* GetDrawCanvas();
    virtual int32_t GetDpiX();
    virtual int32_t GetDpiY();
    // Unprintable strips along the left, top, right and bottom edges.
    virtual TRect GetMarginsPx();
    // Device lists, owned by the device; nullptr when it has none.
    virtual const TDeviceList* GetBinList();
    virtual const TDeviceList* GetPaperList();
    virtual const TDeviceList* GetFontList();
    virtual const TDeviceList* GetPrinterList();
    virtual TPageOrientation GetOrientation();
    virtual void PutOrientation(TPageOrientation orientation);
    virtual int32_t GetMaxCopies();
    virtual void PutCopies(int32_t copies);
    virtual int32_t GetCopies();
    virtual void PutDuplex(TRPDuplex duplex);
    virtual TRPDuplex GetDuplex();
    virtual void PutCollate(bool collate);
    virtual bool GetCollate();
    virtual int32_t GetPageHeightPx();
    virtual int32_t GetPageWidthPx();
    // Width of the text in device pixels in the draw canvas's font.
    virtual int32_t GetTextWidthPx(const std::string& text);
    virtual void SendRaw(const uint8_t* bytes, int32_t count);
    virtual void OpenDocAndPage();
    virtual void OpenDoc();
    virtual void CloseDoc();
    virtual void CancelDoc();
    virtual void NextSheet();
    // Ends the open page if there is one, then starts a page when output.
    virtual void StartSheet(bool output);
    // Exact: a case-sensitive equal name; otherwise the first entry that
    // contains the name, ignoring case.
    virtual bool PickBin(const std::string& name, bool exact);
    virtual bool PickPaper(const std::string& name, bool exact);
    // Custom paper size limits (width, length) in tenths of a millimetre.
    virtual void GetPaperLimits(TPoint& smallest, TPoint& largest);
    // A paper code, or a custom size when width and length (tenths of a
    // millimetre) are both non-zero.
    virtual bool PutPaperSize(int32_t code, int32_t width, int32_t length);
    virtual bool HasBin(int32_t code);
    virtual bool HasPaper(int32_t code);
    virtual bool CanOrient();
    virtual bool CanDuplex();
    virtual bool CanCollate();
    // Whether GetTextWidthPx measures from the draw canvas's font
    // description alone, so that no font need be realised to measure.
    virtual bool MeasuresFontDescriptions() { return false; }

    std::string DocTitle;
    bool InJob = false;
    bool JobCancelled = false;

protected:
    // Sets the page to 8.5 x 11 inches at the device's resolution. The base
    // constructor runs it with the base's resolution; a derived device
    // runs it again at the end of its constructor, because a constructor
    // cannot reach the overrides of the class being built.
    void ResetPageSize();

    TPageOrientation FOrient = orLandscape;
    int32_t FCopyCount = 1;
    TRPDuplex FDuplexKind = dpSimplex;
    bool FCollateFlag = false;
    int32_t FPageHeightPx = 0;
    int32_t FPageWidthPx = 0;
    std::string FBinName;
    std::string FPaperName;
};
