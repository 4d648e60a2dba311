#pragma once
// The rules that the ICU collation adds to the locale's own, and the binary
// form of the collator they give a locale without rules of its own (made by
// the build with the ICU it links: collator_image/make_collator_image.cpp).
// POSIX builds only.
#include <string_view>

namespace quorvane {

// The ASCII punctuation in the Windows order (space ! " # $ % & ( ) * , . / :
// ; ? @ [ \ ] ^ _ ` { | } ~ + < = >, all before the digits) and the small
// Roman numerals as letters of their own between the digits and a;
// characters of the rule syntax in apostrophes.
inline constexpr char16_t kWindowsOrderRules[] =
    u"&[before 1]0<' '<'!'<'\"'<'#'<'$'<'%'<'&'<'('<')'<'*'<','<'.'<'/'<':'<';'<'?'<'@'<'['<'\\'<']'<'^'"
    u"<'_'<'`'<'{'<'|'<'}'<'~'<'+'<'<'<'='<'>'"
    u"&[before 1]a<\u2170<\u2171<\u2172<\u2173<\u2174<\u2175<\u2176<\u2177<\u2178<\u2179<\u217A<\u217B"
    u"<\u217C<\u217D<\u217E<\u217F";

// ucol_cloneBinary of the collator that ucol_openRules makes of
// kWindowsOrderRules alone (normalization off, tertiary strength).
std::string_view collatorImage();
// The version of ICU that made it ("72.1.0.3").
std::string_view collatorImageIcuVersion();

}  // namespace quorvane
