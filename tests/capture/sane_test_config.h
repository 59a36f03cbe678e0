#pragma once
// SANE's configuration for the capture screen tests.

// The test backend with this many devices; 0 loads no backend, so that only the image folders are
// scan sources. SANE keeps the first configuration folder it was given for the whole process, so
// every test writes into one folder; ScanSources::instance().reset() makes SANE read it again.
void UseSaneTestDevices(int count);
