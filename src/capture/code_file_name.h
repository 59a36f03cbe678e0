#pragma once
// Names of the files in a capture work folder that come from outside text (a barcode, an operator's
// entry): one rule for filing and renaming.
#include "core/safe_file_name.h"

#include <QString>

#include <functional>

// The work folder a name is meant for; each has its own files that the program writes over or deletes.
enum class WorkFolderKind { Lottery, Inpatient };

// The processing copies: the whole batch while a processing runs.
inline const QString kLotteryProcessingCopy = QStringLiteral("zev_tmp.tif");
inline const QString kIpdProcessingCopy = QStringLiteral("zev_tmp_ipd.tif");

// Base names (without ".tif") that the folder's own handling writes over or deletes, letter case
// ignored: each processing copy's, anything ending in "_old", in the inpatient folder anything ending in
// "_new" (the duplicate merge's temporaries), and "." and "..".
bool IsReservedBaseName(const QString& base, WorkFolderKind folder);

// Whether a name typed for a rename may name a file of the folder as far as the shared rule goes: it
// does not begin with "." and is no reserved base name. Each rename has its own rule for the characters.
bool IsAllowedNewBaseName(const QString& name, WorkFolderKind folder);

// Whether the file is the folder's processing copy, which no list of page files shows.
bool IsProcessingCopy(const QString& fileName, WorkFolderKind folder);

// Whether a file name of the folder is in use: on disk, or planned by the batch being filed.
using FileNameTaken = std::function<bool(const QString& fileName)>;

// prefix + "_" + ClockNow() as "ddMMyyyy_hhmmss" + ".tif"; when that is taken too, "_2", "_3", … is
// added before ".tif", so the file never replaces another.
QString DatedFileName(const QString& prefix, const FileNameTaken& taken);

// The file of a first page without a code: "nobarcode.tif", or the dated name when that is taken.
QString NoBarcodeFileName(const FileNameTaken& taken);
