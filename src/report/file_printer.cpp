#include "report/file_printer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "devices/dev_mode.h"
#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "platform/io/byte_reader.h"
#include "platform/io/file_stream.h"
#include "platform/canvas/icon.h"
#include "platform/io/memory_stream.h"
#include "platform/base/message_hook.h"
#include "platform/metafile/metafile.h"
#include "platform/base/ui_services.h"
#include "report/command_table.h"
#include "report/text_length.h"

namespace {

// Bytes of the smallest page record: code, two links, page number and the
// filler byte of old files (newer records are larger).
constexpr int64_t MinPageRecordSize = 12;
// Bytes of the smallest value text that refers on: capacity, length and
// the four bytes of the position.
constexpr int64_t MinValueReferenceSize = 6;

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// Clears a flag on every way out of a scope.
class TFlagReset {
public:
    explicit TFlagReset(bool& flag) : FFlag(flag) {}
    ~TFlagReset() { FFlag = false; }
    TFlagReset(const TFlagReset&) = delete;
    TFlagReset& operator=(const TFlagReset&) = delete;

private:
    bool& FFlag;
};

} // namespace

TFilePrinter::TFilePrinter() : TFilePrinter(nullptr) {}

TFilePrinter::TFilePrinter(TRPBaseDevice* renderDevice, TPageWalk walk)
    : TCanvasReport(renderDevice), FWalk(walk)
{
    StreamMode = smMemory;
    FileName.clear();
    SetUnitsPerInch(1);
    NoLineMerge = 1;
}

TFilePrinter::~TFilePrinter()
{
    ClearNamedValues();
    FreeStream();
}

// ---- stream ----

TStream& TFilePrinter::Input()
{
    if (Stream == nullptr)
        RaiseError(StreamMode == smUser ? "StreamMode is smUser but Stream is nil"
                                        : "Report file is not open.");
    return *Stream;
}

void TFilePrinter::FreeStream()
{
    // Only streams this object opened are owned; one that the owner placed
    // in smUser mode is merely forgotten.
    FOwnedStream.reset();
    Stream = nullptr;
    FPageIndex.Clear();
    FValueTextIndex.Clear();
    FPictures.Clear();
    FIndexedStream = nullptr;
}

bool TFilePrinter::OpenInputStream()
{
    if (Stream != nullptr) {
        Stream->Seek(0);
        return true;
    }
    try {
        switch (StreamMode) {
        case smMemory: {
            // Through a file stream, which refuses what is not a regular
            // file and a file locked for writing, before anything is loaded.
            TFileStream file(FileName);
            auto memory = std::make_unique<TMemoryStream>();
            memory->LoadFromStream(file);
            FOwnedStream = std::move(memory);
            break;
        }
        case smFile:
        case smTempFile:
            FOwnedStream = std::make_unique<TFileStream>(FileName);
            break;
        case smUser:
        default:
            RaiseError("StreamMode is smUser but Stream is nil");
        }
    } catch (const EStreamError& e) {
        FOwnedStream.reset();
        const auto* open = dynamic_cast<const EFOpenError*>(&e);
        FOpenFailure = TOpenFailure{FileName, TransText("Error initializing input stream \"" + FileName + "\""),
                                    open != nullptr ? open->Reason() : std::string()};
        UI().MessageBox(FOpenFailure->Message, TransText("Error"), TMsgIcon::Error, TMsgButtons::Ok);
        return false;
    }
    FOpenFailure.reset();
    Stream = FOwnedStream.get();
    return true;
}

void TFilePrinter::SetStreamMode(TStreamMode mode)
{
    CheckNotPrinting();
    if (mode == StreamMode)
        return;
    FreeStream();
    StreamMode = mode;
    HeaderLoaded = false;
}

// ---- header ----

void TFilePrinter::LoadHeader()
{
    if (HeaderLoaded || !OpenInputStream())
        return;
    TStream& in = Input();
    const int64_t remembered = in.Position();
    in.Seek(0);

    const uint8_t code = ReadByte();
    if (code == 'Q')
        FileVersion = 1101;
    else if (code == 'Y')
        FileVersion = 2009;
    else if (code == 'Z')
        FileVersion = ReadInt16();
    else
        RaiseError("Unexpected header code found in report file.");

    if (FileVersion >= 2010)
        Title = ReadText();
    PageCount = ReadInt16(); // a negative count is kept as read
    ReadInt16();
    ReadInt16();
    PageWidth = ReadFloat();
    PageHeight = ReadFloat();
    for (int i = 0; i < 4; ++i)
        ReadFloat();

    HeaderSettings = ReadHeaderSettings();
    if (!IsRenderOutput())
        ApplyPrinterSettings(HeaderSettings);

    const std::string outputFile = ReadText();
    HeaderSettings.OutputFile = outputFile;
    if (!outputFile.empty() && !IsRenderOutput())
        ConfirmOutputFile(outputFile);

    FHeaderEnd = in.Position();
    FPageIndex.Clear(); // the file may have changed since it was last read
    if (remembered > 0)
        in.Seek(remembered);
    HeaderLoaded = true;
}

THeaderSettings TFilePrinter::ReadHeaderSettings()
{
    THeaderSettings settings;
    settings.Orientation = ReadByte();
    settings.HasSourceCollateDuplex = FileVersion >= 2000;
    if (settings.HasSourceCollateDuplex) {
        settings.PaperSource = ReadInt16();
        settings.Collate = ReadByte() != 0;
        settings.Duplex = ReadByte();
    }
    settings.Copies = ReadInt16();
    settings.PaperSize = ReadInt16();
    settings.PaperWidth = ReadInt16();
    settings.PaperLength = ReadInt16();
    return settings;
}

void TFilePrinter::ApplyPrinterSettings(const THeaderSettings& settings)
{
    SetOrientation(static_cast<TPageOrientation>(settings.Orientation));
    ApplyOrientation();
    if (settings.HasSourceCollateDuplex) {
        if (TDevMode* devMode = GetPrinterDevMode())
            devMode->dmDefaultSource = settings.PaperSource;
        SetCollate(settings.Collate);
        SetDuplexMode(static_cast<TRPDuplex>(settings.Duplex));
    }
    if (TDevMode* devMode = GetPrinterDevMode()) {
        devMode->dmCopies = settings.Copies;
        devMode->dmPaperSize = settings.PaperSize;
        devMode->dmPaperWidth = settings.PaperWidth;
        devMode->dmPaperLength = settings.PaperLength;
    }
}

int32_t TFilePrinter::GetPageCount()
{
    LoadHeader();
    return PageCount;
}

// ---- pages ----

void TFilePrinter::ReadPageRecord()
{
    PagePos = static_cast<int32_t>(Input().Position());
    ExpectCode(PageRecordCode);
    PrevPagePos = ReadInt32();
    NextPagePos = ReadInt32();
    CurrentPage = ReadInt16();
    if (FileVersion < 2000) {
        ReadByte();
    } else {
        PageWidth = ReadFloat();
        PageHeight = ReadFloat();
    }
}

void TFilePrinter::StartNavigation()
{
    LoadHeader();
    CurrentPage = 0;
    PrevPagePos = 0;
    PagePos = 0;
    // The first record follows the header, wherever the stream stands now.
    NextPagePos = HeaderLoaded ? static_cast<int32_t>(FHeaderEnd) : 0;
}

int64_t TFilePrinter::MaxLinkSteps() const
{
    // Distinct records cannot outnumber what fits into the file; a walk
    // that takes more steps has met a link back to a record it passed.
    return (Stream != nullptr ? Stream->Size() : 0) / MinPageRecordSize + 1;
}

bool TFilePrinter::FollowLink(int32_t link, int64_t& stepsLeft)
{
    if (link <= 0)
        return false;
    if (--stepsLeft < 0)
        RaiseError("Page links in report file form a loop.");
    Input().Seek(link);
    ReadPageRecord();
    return true;
}

void TFilePrinter::ForgetIndexesOfOldStream()
{
    const int64_t size = Stream != nullptr ? Stream->Size() : -1;
    if (FIndexedStream != Stream || FIndexedSize != size) {
        FPageIndex.Clear();
        FValueTextIndex.Clear();
        FIndexedStream = Stream;
        FIndexedSize = size;
    }
}

TPageIndex& TFilePrinter::PageIndex()
{
    ForgetIndexesOfOldStream();
    return FPageIndex;
}

TValueTextIndex& TFilePrinter::ValueTextIndex()
{
    ForgetIndexesOfOldStream();
    return FValueTextIndex;
}

void TFilePrinter::ForgetPagePictures()
{
    FPictures.Clear();
}

void TFilePrinter::GotoPage(uint16_t n)
{
    ForgetPagePictures();
    const int32_t count = GetPageCount();
    // A file without pages, or with a negative count, has nothing to go
    // to; a file that could not be opened has had its message box.
    if (count <= 0 || Stream == nullptr)
        return;
    if (count < n)
        n = static_cast<uint16_t>(count);

    TStream& in = Input();
    if (n == CurrentPage) {
        in.Seek(PagePos);
        ReadPageRecord();
        return;
    }
    TPageIndex& index = PageIndex();
    int64_t stepsLeft = MaxLinkSteps();
    if (FWalk == TPageWalk::LinksOnly)
        index.Clear();
    // Pages already passed: the walk would meet the records the index
    // holds, so go at once to the last of them on the way.
    const int32_t reach = n > CurrentPage ? std::min<int32_t>(n, index.Count()) : n;
    const int64_t steps = std::abs(static_cast<int64_t>(reach) - CurrentPage);
    const int64_t known = index.Shortcut(CurrentPage, PagePos, PrevPagePos, NextPagePos, reach);
    if (known >= 0 && steps <= stepsLeft) {
        stepsLeft -= steps;
        in.Seek(known);
        ReadPageRecord();
    }
    while (n < CurrentPage) {
        if (!FollowLink(PrevPagePos, stepsLeft)) {
            in.Seek(PagePos);
            ReadPageRecord();
            return;
        }
    }
    while (n > CurrentPage) {
        const int32_t fromPage = CurrentPage;
        const int32_t fromPos = PagePos;
        if (!FollowLink(NextPagePos, stepsLeft)) {
            in.Seek(PagePos);
            ReadPageRecord();
            return;
        }
        index.NoteForward(fromPage, fromPos, PagePos, CurrentPage, PrevPagePos);
    }
}


// ---- named values ----

void TFilePrinter::SetNamedValue(const std::string& name, const std::string& value)
{
    for (auto& [entryName, object] : NamedValues) {
        if (SameNameIgnoringCase(entryName, name)) {
            object->Value = value;
            return;
        }
    }
    NamedValues.emplace_back(name, std::make_unique<TRPStringObject>(value));
}

void TFilePrinter::LookupNamedValue(const std::string& name, std::string& value)
{
    for (const auto& [entryName, object] : NamedValues) {
        if (SameNameIgnoringCase(entryName, name)) {
            value = object->Value;
            return;
        }
    }
    value.clear();
}

std::string TFilePrinter::LookupNamedValue(const std::string& name)
{
    std::string value;
    LookupNamedValue(name, value);
    return value;
}

// A job or a preview starts from the drawing state of a fresh reader:
// nothing that a page shown or printed before set (its font, pen, output
// selection, named values) reaches it. Within a job, a page still starts
// from what the page drawn before it left.
void TFilePrinter::ResetReplayState()
{
    ResetPageState();
    ResetFont();
    FontStack.clear();
    PositionStack.clear();
    SetTextBackMode(0);
    FrameMode = fmCentered;
    TransparentImages = 0;
    SetAllOutputs();
    LineSpacingMode = lsFixedRate;
    SetLineRate(6);
    ClearNamedValues();
}

void TFilePrinter::ClearNamedValues()
{
    NamedValues.clear();
}

// ---- readers ----

void TFilePrinter::ReadBuffer(void* buffer, size_t count)
{
    Input().ReadBuffer(buffer, count);
}

int64_t TFilePrinter::AvailableCount(int64_t count)
{
    TStream& in = Input();
    if (count < 0 || count > in.Remaining()) {
        in.Seek(in.Size());
        throw EReadError();
    }
    return count;
}

std::vector<uint8_t> TFilePrinter::ReadBytes(int64_t count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(AvailableCount(count)));
    Input().ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

uint8_t TFilePrinter::ReadByte()
{
    uint8_t b;
    Input().ReadBuffer(&b, 1);
    return b;
}

int16_t TFilePrinter::ReadInt16()
{
    uint8_t b[2];
    Input().ReadBuffer(b, 2);
    return TByteReader<>(b).I16(0);
}

int32_t TFilePrinter::ReadInt32()
{
    uint8_t b[4];
    Input().ReadBuffer(b, 4);
    return TByteReader<>(b).I32(0);
}

double TFilePrinter::ReadFloat()
{
    const uint32_t u = static_cast<uint32_t>(ReadInt32());
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

std::string TFilePrinter::ReadRawText()
{
    const uint8_t b = ReadByte();
    size_t length = b;
    if (IsTwoByteTextLength(FileVersion, b))
        length = TwoByteTextLength(b, ReadByte());
    // Read straight into the text: a text per command is the replay's
    // commonest operand.
    std::string text(static_cast<size_t>(AvailableCount(static_cast<int64_t>(length))), '\0');
    Input().ReadBuffer(text.data(), text.size());
    return text;
}

std::string TFilePrinter::ReadText()
{
    std::string text = ReadRawText();
    ExpandMacros(text);
    return text;
}

std::string TFilePrinter::ReadValueText()
{
    TStream& in = Input();
    const int64_t start = in.Position();
    uint8_t capacity = ReadByte();
    uint8_t length = ReadByte();
    std::vector<uint8_t> payload = ReadBytes(capacity);
    if (length < 254) // a length beyond the capacity holds only the payload
        return std::string(payload.begin(), payload.begin() + std::min(length, capacity));

    // Follow the references without recursion; every value text in the
    // chain lies at its own position, so a chain longer than the file could
    // hold has come back to one it passed. A chain that meets a value text
    // resolved before goes straight to where that one ended.
    const int64_t resume = in.Position();
    TValueTextIndex& index = ValueTextIndex();
    std::vector<int64_t> passed{start};
    int64_t at = start;
    int64_t stepsLeft = in.Size() / MinValueReferenceSize + 1;
    while (length >= 254) {
        if (capacity < 4)
            RaiseError("Invalid value text reference in report file.");
        if (--stepsLeft < 0)
            RaiseError("Value text references in report file form a loop.");
        const int64_t target = TByteReader<>(payload).I32(0);
        at = target < 0 ? -target : target;
        if (const int64_t end = index.Find(at); end >= 0)
            at = end;
        in.Seek(at);
        capacity = ReadByte();
        length = ReadByte();
        payload = ReadBytes(capacity);
        if (length >= 254)
            passed.push_back(at);
    }
    index.Note(passed, at);
    in.Seek(resume);
    return std::string(payload.begin(), payload.begin() + std::min(length, capacity));
}

std::vector<uint8_t> TFilePrinter::ReadGraphicData()
{
    TFlagReset reset(GraphicElsewhere);
    TStream& in = Input();
    int64_t resume = -1;
    if (GraphicElsewhere) {
        const int32_t position = ReadInt32();
        resume = in.Position();
        if (position < 0)
            RaiseError("Invalid graphic position in report file.");
        in.Seek(position);
    }
    const int32_t size = ReadInt32();
    if (size < 0)
        RaiseError("Negative graphic size in report file.");
    std::vector<uint8_t> data = ReadBytes(size);
    if (resume >= 0)
        in.Seek(resume);
    return data;
}

void TFilePrinter::LoadGraphic(TGraphic& graphic, const std::vector<uint8_t>& data)
{
    TMemoryStream buffer(data);
    graphic.LoadFromStream(buffer);
}

std::unique_ptr<TGraphic> TFilePrinter::ReadGraphic()
{
    const uint8_t k = ReadByte();
    GraphicElsewhere = k > 128;
    std::unique_ptr<TGraphic> graphic;
    switch (k & 127) {
    case 1:
        if (GraphicElsewhere)
            return ReadSharedBitmap();
        graphic = std::make_unique<TBitmap>();
        break;
    case 2:
        graphic = std::make_unique<TMetafile>();
        break;
    case 3:
        graphic = std::make_unique<TIcon>();
        break;
    default:
        GraphicElsewhere = false;
        RaiseError("Unknown graphic kind " + std::to_string(k & 127) + " in report file.");
    }
    LoadGraphic(*graphic, ReadGraphicData());
    return graphic;
}

// A bitmap stored elsewhere may be drawn from many places on a page; it is
// decoded at its first use and shared after that.
std::unique_ptr<TGraphic> TFilePrinter::ReadSharedBitmap()
{
    TStream& in = Input();
    const int64_t at = in.Position();
    const int32_t position = ReadInt32();
    auto bitmap = std::make_unique<TBitmap>();
    if (const TBitmap* known = FPictures.Find(position)) {
        GraphicElsewhere = false;
        bitmap->Share(*known);
        return bitmap;
    }
    in.Seek(at);
    LoadGraphic(*bitmap, ReadGraphicData());
    auto kept = std::make_unique<TBitmap>();
    kept->Share(*bitmap);
    FPictures.Keep(position, std::move(kept));
    return bitmap;
}

void TFilePrinter::ReadBitmapInto(TBitmap& bitmap)
{
    GraphicElsewhere = ReadByte() > 128;
    LoadGraphic(bitmap, ReadGraphicData());
}

TGraphicBlock TFilePrinter::ReadGraphicBlock()
{
    TGraphicBlock block;
    block.KindByte = ReadByte();
    GraphicElsewhere = block.Elsewhere();
    if (block.Elsewhere()) {
        // Peek at the position for the caller; ReadGraphicData reads it again.
        TStream& in = Input();
        const int64_t here = in.Position();
        block.Position = ReadInt32();
        in.Seek(here);
    }
    block.Data = ReadGraphicData();
    return block;
}

TPoint TFilePrinter::ReadPoint()
{
    const double x = ReadFloat();
    const double y = ReadFloat();
    return TPoint{InchToPixelX(x), InchToPixelY(y)};
}

TRect TFilePrinter::ReadRect()
{
    const TPoint topLeft = ReadPoint();
    const TPoint bottomRight = ReadPoint();
    return TRect{topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y};
}

void TFilePrinter::ExpectCode(uint8_t code)
{
    if (ReadByte() != code) {
        if (Printing)
            AbortJob();
        RaiseError("Unexpected code found in report file.");
    }
}
