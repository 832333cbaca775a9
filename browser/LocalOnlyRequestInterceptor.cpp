/*
 * Decides by the address's scheme alone whether a request stays local, and blocks every request
 * that does not.
 */
#include "browser/LocalOnlyRequestInterceptor.h"

#include <QUrl>

LocalOnlyRequestInterceptor::LocalOnlyRequestInterceptor(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

bool LocalOnlyRequestInterceptor::isLocal(const QUrl &url)
{
    const QString scheme = url.scheme();
    // An address with no scheme at all matches none of these, so it is refused.
    return scheme == QLatin1String("file") || scheme == QLatin1String("data") || scheme == QLatin1String("qrc");
}

void LocalOnlyRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (!isLocal(info.requestUrl()))
        info.block(true);
}
