/*
 * Reads one stored answer without changing it; a missing or mistyped part reads as an empty map,
 * so the accessors can be called in any order on any answer.
 */
#include "net/api/api_answer.h"

#include "core/codes/server_code.h"
#include "core/record/record_read.h"

#include <QJsonValue>

ApiAnswer::ApiAnswer(QJsonObject answer)
    : m_answer(std::move(answer))
{
}

bool ApiAnswer::accepted() const
{
    return code() == ServerCode::ok;
}

qint64 ApiAnswer::code() const
{
    return readInt(ret(), QStringLiteral("code"), ServerCode::noAnswer);
}

bool ApiAnswer::hasRet() const
{
    // Tests the type, not the content: {"ret": {}} counts as a ret although code() then gives
    // noAnswer.
    return m_answer.value(QStringLiteral("ret")).isObject();
}

QJsonObject ApiAnswer::ret() const
{
    return m_answer.value(QStringLiteral("ret")).toObject();
}

QJsonObject ApiAnswer::body() const
{
    return m_answer.value(QStringLiteral("body")).toObject();
}

QJsonObject ApiAnswer::data() const
{
    return m_answer.value(QStringLiteral("data")).toObject();
}
