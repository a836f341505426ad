// A service answer (the HTTP body of a 200, then of a failed status) read by
// the request layer's envelope handling, then by the record reads every
// screen uses on what the layer hands on.
#include "support/fuzz_app.h"
#include "support/loopback_service.h"

#include "core/record/record_read.h"
#include "net/api/api_answer.h"
#include "net/api/api_call.h"
#include "net/request/request_layer.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>

#include <cstdlib>

namespace {

// The user-record path is one of the quiet ones: its answers are compared
// with the last record and logged as a change line instead.
const QString userInfoPath = QStringLiteral("/v1/korvi/client/getuserinfo");
const QString applyPath = QStringLiteral("/v1/korvi/client/applyresource");

void readRecord(QJsonObject record)
{
    const QStringList keys = record.keys();
    for (const QString& key : keys) {
        readInt(record, key, -1);
        readText(record, key);
        hasKey(record, key);
        readIntWriteBack(record, key, 0);
        readTextWriteBack(record, key, QString());
        const QJsonValue value = record.value(key);
        if (value.isObject())
            readRecord(value.toObject());
        if (value.isArray()) {
            const QJsonArray rows = value.toArray();
            for (const QJsonValue& row : rows)
                readRecord(row.toObject());
        }
    }
}

void readAnswer(const QJsonObject& answer)
{
    const ApiAnswer reply(answer);
    // A substitute answer has no ret, so it is never taken for an accepted one.
    if (reply.accepted() && !reply.hasRet())
        std::abort();
    reply.code();
    readRecord(reply.ret());
    readRecord(reply.body());
    readRecord(reply.data());
    ApiCall::bodyOf(answer);
    RequestLayer::isNetworkErrorAnswer(answer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    LoopbackService& service = LoopbackService::start();
    const QByteArray body = FuzzApp::bytes(data, size);
    service.answerWith(200, body);
    readAnswer(QCoro::waitFor(request(userInfoPath, QJsonObject{})));
    readAnswer(QCoro::waitFor(request(applyPath, QJsonObject{{QStringLiteral("zone_id"), 1}})));
    service.answerWith(500, body);
    readAnswer(QCoro::waitFor(request(applyPath, QJsonObject{})));
    return 0;
}
