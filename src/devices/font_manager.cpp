#include "devices/font_manager.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "devices/font_measurement.h"
#include "devices/non_proportional_font_handler.h"
#include "devices/true_type_font_handler.h"
#include "platform/text/font.h"
#include "platform/text/measured_width.h"

// The lock is defined before the manager so that it exists whenever the
// manager does.
std::mutex GFontLock;
TRPFontManager GFontManager;

namespace {

// Hands the parts of a font's key, in order, to put.
template <class Put>
void WriteKey(const TFont& font, Put&& put)
{
    put(font.Name());
    put("|");
    std::array<char, 4> digits{};
    int n = font.Charset();
    size_t length = 0;
    do {
        digits[length++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n > 0);
    std::reverse(digits.begin(), digits.begin() + static_cast<long>(length));
    put(std::string_view(digits.data(), length));
    if (font.Bold())
        put("|B");
    if (font.Italic())
        put("|I");
    if (font.Pitch() == fpVariable)
        put("|V");
    else if (font.Pitch() == fpFixed)
        put("|F");
}

// Builds a key in place for the cached path, so that a lookup does not
// allocate; a face name too long for the buffer falls back to a string.
class TKeyBuffer {
public:
    explicit TKeyBuffer(const TFont& font)
    {
        if (font.Name().size() + Reserve > FData.size()) {
            FLong = TRPFontManager::FontKey(font);
            FView = FLong;
            return;
        }
        size_t length = 0;
        WriteKey(font, [&](std::string_view part) {
            std::copy(part.begin(), part.end(), FData.begin() + static_cast<long>(length));
            length += part.size();
        });
        FView = std::string_view(FData.data(), length);
    }
    std::string_view View() const { return FView; }

private:
    // Room for "|255|B|I|V".
    static constexpr size_t Reserve = 16;
    std::array<char, 128> FData{};
    std::string FLong;
    std::string_view FView;
};

// The handlers this thread has used, of one manager. Without it every
// thread would take the shared cache's lock for every text it measures, and
// a page in more faces than a short list holds would take it for most.
// Bounded: a file with thousands of font descriptions starts it afresh.
class TRecentHandlers {
public:
    const TRPBaseFontHandler* Find(uint64_t generation, std::string_view key) const
    {
        if (generation != FGeneration)
            return nullptr;
        const auto it = FHandlers.find(key);
        return it == FHandlers.end() ? nullptr : it->second;
    }
    void Remember(uint64_t generation, std::string_view key, const TRPBaseFontHandler& handler)
    {
        if (generation != FGeneration || FHandlers.size() >= Limit) {
            FHandlers.clear();
            FGeneration = generation;
        }
        FHandlers.emplace(std::string(key), &handler);
    }

private:
    static constexpr size_t Limit = 1024;
    uint64_t FGeneration = 0;
    std::map<std::string, const TRPBaseFontHandler*, std::less<>> FHandlers;
};

thread_local TRecentHandlers GRecentHandlers;

uint64_t NextGeneration()
{
    static std::atomic<uint64_t> next{1};
    return next++;
}

unsigned char Lower(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

std::unique_ptr<TRPBaseFontHandler> MakeHandler(const TFont& font)
{
    if (IsVariablePitch(font))
        return std::make_unique<TRPTrueTypeFontHandler>(font);
    return std::make_unique<TRPNonProportionalFontHandler>(font);
}

} // namespace

bool TRPFontManager::TKeyLess::operator()(std::string_view a, std::string_view b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Lower(x) < Lower(y); });
}

std::string TRPFontManager::FontKey(const TFont& font)
{
    std::string key;
    WriteKey(font, [&](std::string_view part) { key.append(part); });
    return key;
}

const TRPBaseFontHandler* TRPFontManager::Find(std::string_view key) const
{
    const auto it = FHandlers.find(key);
    return it == FHandlers.end() ? nullptr : it->second.get();
}

TRPFontManager::TRPFontManager() : FGeneration(NextGeneration()) {}

const TRPBaseFontHandler& TRPFontManager::HandlerFor(const TFont& font)
{
    const TKeyBuffer key(font);
    // Handlers live as long as the manager, so a thread may keep pointers.
    if (const TRPBaseFontHandler* recent = GRecentHandlers.Find(FGeneration, key.View()))
        return *recent;
    {
        const std::lock_guard<std::mutex> lock(GFontLock);
        if (const TRPBaseFontHandler* found = Find(key.View())) {
            GRecentHandlers.Remember(FGeneration, key.View(), *found);
            return *found;
        }
    }
    // Measuring runs without the lock; inserting takes it again, and when
    // another caller stored the same key meanwhile, its handler is kept.
    std::unique_ptr<TRPBaseFontHandler> handler = MakeHandler(font);
    const std::lock_guard<std::mutex> lock(GFontLock);
    const auto [it, inserted] = FHandlers.try_emplace(std::string(key.View()), std::move(handler));
    GRecentHandlers.Remember(FGeneration, key.View(), *it->second);
    return *it->second;
}

int32_t TRPFontManager::MeasureWidth(const TFont& font, std::string_view text)
{
    const int32_t ppi = font.PixelsPerInch();
    const TRPBaseFontHandler& handler = HandlerFor(font);
    // The integer |height| x 72 (64-bit: no overflow for any height) over
    // the resolution in floating point is the point size.
    const double size = PointSizeOf(font.Height(), ppi);
    return handler.ScaledWidth(text, ppi, size);
}

size_t TRPFontManager::HandlerCount() const
{
    const std::lock_guard<std::mutex> lock(GFontLock);
    return FHandlers.size();
}
