#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Invoices come from outside and their pages must not reach the network: every request of the
// page it watches is refused unless it reads a local file, the program's own resources or data
// carried in the address itself.
class LocalOnlyRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    explicit LocalOnlyRequestInterceptor(QObject *parent);

    static bool isLocal(const QUrl &url);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
