#pragma once
// The shifted forms of Thai letters read back as the letters they draw. Thai fonts give the positioned
// forms of the marks (lowered, moved left or up) and the consonants without descender code points of
// their own in the private-use area, after the Thai PUA convention of Microsoft and Apple (U+F700 to
// U+F71A; the TLWG fonts add U+F71E and U+F71F). A PDF writer that maps each drawn glyph back through the
// font's character map puts those code points into the font's ToUnicode map, so a reader that takes
// the text from the glyphs gets characters that search and copying cannot match.
#include <QByteArray>

// The Thai character the shifted form draws; any other character as it is.
char16_t StandardThaiCharacter(char16_t c);

// A ToUnicode CMap whose destinations name the drawn Thai characters instead of their shifted forms;
// the same bytes when it maps none.
QByteArray MapShiftedThaiForms(const QByteArray& cmap);
