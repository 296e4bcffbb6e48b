#pragma once
// Faces chosen by what they hold rather than by name, so that tests of
// East Asian text run on any machine with a face that has those characters.
#include <string>
#include <string_view>

// The family of the first installed scalable face, in fontconfig's order of
// preference, that holds every character of text; empty when none does.
std::string FaceCovering(std::u16string_view text);

// A face holding Japanese kana and the ideographs the tests draw.
inline std::string EastAsianFace()
{
    return FaceCovering(u"\u65e5\u672c\u3042");
}
