/*
 * Walks fontconfig's ranked font list and returns the family of the first entry whose character
 * set contains the whole text.
 */
#include "support/font_coverage.h"

#include <fontconfig/fontconfig.h>

std::string FaceCovering(std::u16string_view text)
{
    FcCharSet* wanted = FcCharSetCreate();
    // Adds single UTF-16 units, so text must hold no surrogate pairs.
    for (char16_t c : text)
        FcCharSetAddChar(wanted, c);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // No trimming: it would drop a face whose characters earlier faces already cover between them.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    std::string family;
    for (int i = 0; set && i < set->nfont && family.empty(); ++i) {
        FcCharSet* chars = nullptr;
        FcChar8* name = nullptr;
        if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) == FcResultMatch &&
            FcCharSetIsSubset(wanted, chars) &&
            FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch)
            family = reinterpret_cast<const char*>(name);
    }
    // name points into the set, which must outlive the copy into family.
    if (set)
        FcFontSetDestroy(set);
    FcCharSetDestroy(wanted);
    return family;
}
