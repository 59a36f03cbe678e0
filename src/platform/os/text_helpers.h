#pragma once
// Small text helpers shared by every layer.
#include <QString>
#include <QStringList>

// Cuts the text at each occurrence of the delimiter (case-sensitive). Empty items between delimiters
// and before a leading delimiter stay; a trailing delimiter adds no empty item. With maximum > 0 the
// item number maximum takes the whole rest of the text; 0 sets no limit. An empty text or a negative
// maximum gives no items; an empty delimiter gives the whole text as one item.
QStringList SplitText(const QString& delimiter, const QString& text, int maximum);

// Item number index (1 to 10) of a colon list; " " (one blank) where the list has no such item.
QString GetColonItem(const QString& text, int index);

// Backslashes doubled, then a backslash put before every single and every double quote.
QString EscapeSqlText(const QString& text);

// A 13-character citizen id as 1-4-5-2-1 groups joined by "-"; 17 characters unchanged; else "".
QString FormatCitizenId(const QString& code);
// A 13-character citizen id as 2-4-6-1 groups joined by "-"; 17 characters unchanged; else "".
QString FormatCitizenIdAlt(const QString& code);

// Every occurrence of oldText (case-sensitive, left to right, not searched again) replaced by newText.
QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText);

// A new GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case.
QString GetNewGuid();
