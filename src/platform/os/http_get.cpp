/*
 * Downloads an address into memory with one libcurl easy handle. HttpGet sets up a Transfer that
 * both callbacks share: WriteBody appends each chunk, reports the start once and the running
 * count, and restarts the stall timer, while Progress runs pending Qt events and aborts once that
 * timer passes its limit. On failure Cause turns the libcurl code and the transfer state into a
 * readable reason for the exception.
 */
#include "platform/os/http_get.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <curl/curl.h>
#include <memory>
#include <stdexcept>

namespace {

// Shared with the callbacks through their user pointer; it lives on HttpGet's stack for the whole
// curl_easy_perform call.
struct Transfer {
    const HttpGetOptions& options;
    QByteArray body{};
    bool begun = false;
    bool stalled = false;
    QElapsedTimer sinceLastByte{};
    CURL* handle = nullptr;
};

// Reports the announced size only once: on the first chunk, or after the transfer when the body
// was empty.
void BeginWork(Transfer& transfer) {
    if (transfer.begun)
        return;
    transfer.begun = true;
    // libcurl leaves -1 when no Content-Length came; that and 0 are both passed on as 0.
    curl_off_t expected = -1;
    curl_easy_getinfo(transfer.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
    if (transfer.options.workBegin)
        transfer.options.workBegin(expected > 0 ? qint64(expected) : 0);
}

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    BeginWork(transfer);
    transfer.body.append(data, qsizetype(size * count));
    transfer.sinceLastByte.restart();
    if (transfer.options.work)
        transfer.options.work(transfer.body.size());
    // Any other return value would make libcurl end the transfer with an error.
    return size * count;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& transfer = *static_cast<Transfer*>(user);
    // Keeps the program's events running during the download, so event handlers can run while
    // HttpGet has not returned.
    QCoreApplication::processEvents();
    // With stallTimeoutSeconds 60 the limit is 60000 ms since the last byte, or since the start
    // when none came; a non-zero return aborts the transfer, and the stalled flag lets Cause name
    // it.
    if (transfer.sinceLastByte.hasExpired(qint64(transfer.options.stallTimeoutSeconds) * 1000)) {
        transfer.stalled = true;
        return 1;
    }
    return 0;
}

struct HandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

void InitialiseOnce() {
    // A function-local static runs curl_global_init once; a failure is remembered, so every later
    // call throws.
    static const bool done = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!done)
        throw std::runtime_error("curl_global_init failed");
}

void SetOptions(CURL* handle, const QByteArray& url, Transfer& transfer, char* errorText) {
    curl_easy_setopt(handle, CURLOPT_URL, url.constData());
    // Limits both the first request and any redirect to http and https.
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, kHttpMaxRedirects);
    // A status of 400 or more fails the transfer with CURLE_HTTP_RETURNED_ERROR instead of
    // returning the error page.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, long(transfer.options.connectTimeoutSeconds));
    // libcurl writes its detail text here; the buffer belongs to HttpGet and outlives the
    // transfer.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // Without this the progress callback, and with it the stall check, would never run.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
}

QString Cause(CURL* handle, CURLcode code, const Transfer& transfer, const char* errorText) {
    // Checked first, since a stall abort otherwise shows up only as the callback's abort code.
    if (transfer.stalled)
        return QStringLiteral("no data for %1 s").arg(transfer.options.stallTimeoutSeconds);
    // The only time limit set on the transfer besides the stall check is the connect time-out.
    if (code == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("no connection within %1 s").arg(transfer.options.connectTimeoutSeconds);
    if (code == CURLE_HTTP_RETURNED_ERROR) {
        long status = 0;
        curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
        return QStringLiteral("HTTP status %1").arg(status);
    }
    const QString detail = QString::fromUtf8(errorText);
    // Falls back to libcurl's general text for the code when the error buffer stayed empty.
    return detail.isEmpty() ? QString::fromUtf8(curl_easy_strerror(code)) : detail;
}

} // namespace

QByteArray HttpGet(const QString& url, const HttpGetOptions& options) {
    InitialiseOnce();
    // The deleter frees the handle on every way out, throws included.
    std::unique_ptr<CURL, HandleDeleter> handle(curl_easy_init());
    if (!handle)
        throw std::runtime_error("curl_easy_init failed");
    Transfer transfer{options};
    transfer.handle = handle.get();
    // Started before connecting, so connection time counts toward the stall limit as well.
    transfer.sinceLastByte.start();
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toUtf8();
    SetOptions(handle.get(), address, transfer, errorText);
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK)
        throw std::runtime_error(QStringLiteral("ดาวน์โหลดไม่สำเร็จ %1: %2")
                                     .arg(url, Cause(handle.get(), code, transfer, errorText))
                                     .toStdString());
    // Covers a successful answer with an empty body, where WriteBody never ran.
    BeginWork(transfer);
    return transfer.body;
}
