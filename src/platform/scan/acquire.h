#pragma once
// One acquisition: settings, the optional options dialog and progress window, then the pages.
#include "platform/scan/scan_source.h"

class MultiPageView;

// Applies the settings, shows the source's options when asked (Cancel there acquires nothing), and scans.
// Returns the number of pages delivered to hooks.page.
int Acquire(ScanSource& source, const AcquireSettings& settings, const AcquireHooks& hooks);

// Acquires into the view's pages, each before the current page or at the end when none is current;
// the view's progress signal carries the progress. cancelled (may be empty) is polled while reading.
int AcquireIntoView(ScanSource& source, const AcquireSettings& settings, MultiPageView& view,
                    std::function<bool()> cancelled = {});
