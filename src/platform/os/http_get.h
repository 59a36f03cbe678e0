#pragma once
// HTTP GET of an address into memory, over http and https only.
#include <QByteArray>
#include <QString>

#include <functional>

struct HttpGetOptions {
    // Before the body is read: the size that Content-Length announces, 0 when unknown.
    std::function<void(qint64 expected)> workBegin;
    // After each part of the body: the bytes read so far.
    std::function<void(qint64 count)> work;
    int connectTimeoutSeconds = 30;
    // The transfer ends when no byte arrives for this long.
    int stallTimeoutSeconds = 60;
};

inline constexpr long kHttpMaxRedirects = 5;

// The body of the answer. Redirects are followed within http and https, at most kHttpMaxRedirects.
// A status of 400 or more, a body shorter than announced, a time-out or any other failure throws
// std::runtime_error naming the address and the cause. Pending events run while it waits.
QByteArray HttpGet(const QString& url, const HttpGetOptions& options = {});
