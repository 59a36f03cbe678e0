#pragma once
// The file list a screen shows, as its openers see it.
#include <QWidget>

// Number of entries of the screen's file list, the item view named "FileListBox1"; 0 without one.
int FileListEntryCount(const QWidget& screen);
