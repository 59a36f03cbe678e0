#pragma once
// A compound-file (OLE2, version 3, 512-byte sectors) container holding one stream.
#include <QByteArray>
#include <QString>

// The stream is padded to 4096 bytes so that it lives in regular sectors.
QByteArray BuildCompoundFile(const QString& streamName, QByteArray stream);
