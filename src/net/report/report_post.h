#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QJsonValue>
#include <QString>

class QNetworkAccessManager;

// One report POST: no headers of the request layer, no retry.
class ReportPost {
public:
    static constexpr int defaultTimeoutMs = 10'000;

    // base + separator + name; empty when the configuration has no base
    // address, which makes every post of that sender fail.
    static QString address(const QJsonValue& base, const QString& separator, const QJsonValue& name);

    // Empty on success, else what went wrong. The reply is a child of
    // `network`, so it never outlives its sender.
    static QCoro::Task<QString> post(QNetworkAccessManager& network, QString address, QByteArray body, int timeoutMs);
    // Cancels every post of `network` still waiting for its answer, so that
    // each one ends ("Operation canceled"). A sender calls it before its
    // network goes: a post whose reply is deleted unanswered never resumes,
    // and its coroutine would never be freed.
    static void cancelPosts(QNetworkAccessManager& network);
};
