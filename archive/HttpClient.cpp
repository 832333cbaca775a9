#include "archive/HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

struct Answer {
    bool headers = false;
    int status = 0;
    QByteArray body;
};

// Runs one request to its end, or until the server stays silent for the time-out or the body
// has reached maxBytes; the rest of the answer is never read.
Answer ask(const QUrl &url, const QByteArray &verb, int timeoutSeconds, qint64 maxBytes)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // The probe asks whether anybody answers; the version file may have moved.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         verb == "HEAD" ? QNetworkRequest::ManualRedirectPolicy
                                        : QNetworkRequest::NoLessSafeRedirectPolicy);
    std::unique_ptr<QNetworkReply> reply(manager.sendCustomRequest(request, verb));

    Answer answer;
    QEventLoop loop;
    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(timeoutSeconds * 1000);
    QObject::connect(&silence, &QTimer::timeout, &loop, [&] { reply->abort(); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        silence.start();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (status.isValid()) {
            answer.headers = true;
            answer.status = status.toInt();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &loop, [&] {
        silence.start();
        answer.body += reply->read(maxBytes - answer.body.size());
        if (answer.body.size() >= maxBytes)
            reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    silence.start();
    if (reply->isRunning())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (answer.body.size() < maxBytes && reply->isOpen())
        answer.body += reply->read(maxBytes - answer.body.size());
    return answer;
}

} // namespace

bool HttpClient::getHeaders(const QUrl &url, int timeoutSeconds)
{
    return ask(url, "HEAD", timeoutSeconds, 0).headers;
}

QByteArray HttpClient::get(const QUrl &url, int timeoutSeconds, qint64 maxBytes)
{
    const Answer answer = ask(url, "GET", timeoutSeconds, maxBytes);
    if (answer.status < 200 || answer.status > 299)
        return QByteArray();
    return answer.body;
}
