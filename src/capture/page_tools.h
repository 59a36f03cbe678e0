#pragma once
// The tools of the capture screens' page menu: remove the selected page, move it to the top or one
// place up, turn it half or a quarter round, and load pages from outside. Each screen names and
// captions its menu items itself and does its own follow-up after a tool.
#include <QString>

class PageList;
class QWidget;

enum class PageTool { Remove, MoveToTop, MoveUp, Rotate180, Rotate90 };

// The tool on the selected page; false, and nothing done, when no page is selected.
bool ApplyPageTool(PageList& pages, PageTool tool);

// The pages of the file chosen in the open dialog "JvOpenDialog1", inserted at `at`; false when no file
// was chosen. A file with a page that cannot be decoded is refused whole, the error naming file and page.
bool LoadPagesFromOutside(QWidget* parent, PageList& pages, int at);
