/*
 * Checks that MapShiftedThaiForms rewrites a ToUnicode CMap so private-use shifted Thai glyph
 * codes map back to standard Thai letters. This covers single codes, counting ranges, list ranges
 * and two-character destinations, while other codes stay as they are.
 */
#include "platform/report/pdf_thai_to_unicode.h"

#include <gtest/gtest.h>

namespace {

// Wraps a body in a fixed CMap header and trailer, so input and expected output differ only in
// their bfchar and bfrange sections.
QByteArray cmap(const char* body) {
    return QByteArray(
               "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n1 begincodespacerange\n"
               "<0000> <FFFF>\nendcodespacerange\n") +
           body + "\nendcmap\nend\nend\n";
}

// A counting range that starts on a shifted form becomes an explicit list, because its consecutive
// source codes no longer map to consecutive letters. A range starting on a plain letter stays a
// range, and private-use codes outside the mapped set are kept.
TEST(PdfThaiToUnicode, ShiftedFormsReadAsTheLettersTheyDraw) {
    struct Case {
        const char* name;
        const char* cmap;
        const char* mapped;
    };
    const Case cases[] = {
        {"single codes", "2 beginbfchar\n<0003> <F70A>\n<0004> <0E01>\nendbfchar",
         "2 beginbfchar\n<0003> <0E48>\n<0004> <0E01>\nendbfchar"},
        {"a counting range over the shifted forms becomes a list",
         "1 beginbfrange\n<0010> <0012> <F709>\nendbfrange",
         "1 beginbfrange\n<0010> <0012> [<0E4C> <0E48> <0E49>]\nendbfrange"},
        {"a list", "1 beginbfrange\n<0020> <0022> [<F700> <0E33> <F70F>]\nendbfrange",
         "1 beginbfrange\n<0020> <0022> [<0E10> <0E33> <0E0D>]\nendbfrange"},
        {"a destination of two characters", "1 beginbfchar\n<0005> <0E01F718>\nendbfchar",
         "1 beginbfchar\n<0005> <0E010E38>\nendbfchar"},
        {"raised forms of the TLWG fonts", "1 beginbfchar\n<0006> <F71E>\nendbfchar",
         "1 beginbfchar\n<0006> <0E4D>\nendbfchar"},
        {"other private-use and plain ranges stay",
         "1 beginbfchar\n<0007> <F71B>\nendbfchar\n1 beginbfrange\n<0030> <0032> <0E01>\nendbfrange",
         "1 beginbfchar\n<0007> <F71B>\nendbfchar\n1 beginbfrange\n<0030> <0032> <0E01>\nendbfrange"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapShiftedThaiForms(cmap(c.cmap)), cmap(c.mapped)) << c.name;
}

} // namespace
