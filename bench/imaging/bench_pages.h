#pragma once
// Generated grey pages and small measuring helpers for the imaging benchmarks.
#include "platform/imaging/page_image.h"

#include <QString>

#include <cstddef>

// A grey page that looks like a scanned form: light paper with noise and rows of dark marks.
PageImage GeneratedGreyPage(int width, int height, unsigned seed);
// The same page on tinted paper, each channel with its own noise (RGB888).
PageImage GeneratedColourPage(int width, int height, unsigned seed);
// Bytes of the grey image encoded once with libjpeg at the page files' quality 50.
size_t EncodeGreyJpeg(const QImage& image);
// Seconds of the monotonic clock.
double Seconds();
// Peak resident memory of this process in MiB.
double PeakMemoryMiB();
// Points the program's private folders at a fresh folder that is removed at exit.
void UsePrivateHome();
