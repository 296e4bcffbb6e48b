#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Turns the 8-bit text of a report into Unicode through a Windows
// character set. Single-byte code pages go through a 256-entry table made
// once with iconv; the double-byte ones (932, 936, 949, 950) through
// per-lead-byte tables made with iconv when a lead byte is first met.
// Bytes that the code page does not define become U+FFFD.
class TCodePage {
public:
    // The code page of a character set: ANSI (0) → 1252, default (1) → the
    // system ANSI code page, symbol (2) → 0 (byte b maps to U+F000 + b),
    // the others to their Windows code pages.
    static int ForCharset(uint8_t charset);
    // The character set a code page stands for (0 for code pages without one).
    static uint8_t CharsetOf(int codePage);

    // The system ANSI code page, from the locale (LC_ALL, LC_CTYPE, LANG)
    // as Windows derives it; 1252 when nothing else fits.
    static int SystemAnsi();
    // Derives the ANSI code page from a locale name such as "pt_BR.UTF-8".
    static int AnsiForLocale(std::string_view locale);

    // The shared converter of a code page (0 = symbol).
    static const TCodePage& Get(int codePage);

    int Number() const { return FNumber; }
    bool DoubleByte() const { return FDoubleByte; }

    // Unicode of a single byte (for double-byte pages: of a byte alone).
    char32_t Decode(uint8_t byte) const { return FTable[byte]; }

    // One decoded character and the index of its first byte.
    struct TChar {
        char32_t Code;
        uint32_t ByteIndex;
    };
    // Decodes a whole text; a double-byte character gets the index of its
    // lead byte.
    std::vector<TChar> DecodeText(std::string_view text) const;
    // The text as UTF-16.
    std::u16string ToUtf16(std::string_view text) const;
    // One character as UTF-8 (a surrogate or a value past U+10FFFF as
    // U+FFFD).
    static void AppendUtf8(std::string& out, char32_t code);

    // The byte that shows a character in a single-byte code page, the lowest
    // where several do; -1 when none does and on double-byte pages, whose
    // lone bytes are not characters. The symbol page also takes b itself
    // for U+F000 + b.
    int ByteOf(char32_t code) const;
    // Text written through the code page's converter, '?' for a character
    // it cannot write; a code page without a converter writes as 1252.
    std::string Encode(std::u32string_view text) const;

    explicit TCodePage(int number);

private:
    // Puts codePage in place of the system ANSI code page (0: the locale's
    // again) and returns the one it replaces. Only the scoped override of
    // the tests calls it, so that no override outlives its test.
    friend class TScopedSystemAnsi;
    static int ExchangeSystemAnsi(int codePage);

    bool IsLeadByte(uint8_t byte) const;
    void FillByteOfChar();
    // Unicode of each lead-byte and trail-byte pair (0: undefined).
    const std::array<char32_t, 256>& PairRow(uint8_t lead) const;

    int FNumber;
    bool FDoubleByte = false;
    char32_t FTable[256] = {};
    bool FLead[256] = {};
    // (character, byte) of every defined byte, sorted (single-byte pages).
    std::vector<std::pair<char32_t, uint8_t>> FByteOfChar;
    mutable std::mutex FPairLock;
    mutable std::array<std::unique_ptr<std::array<char32_t, 256>>, 256> FPairs;
};
