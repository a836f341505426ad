/*
 * Keeps the edited name beside the saved one. edit and revert change only the first and markSaved
 * only the second, so text typed while a save is under way still differs afterwards.
 */
#include "core/settings/rename_draft.h"

RenameDraft::RenameDraft(const QString& saved)
    : m_edited(saved)
    , m_saved(saved)
{
}

void RenameDraft::edit(const QString& typed)
{
    m_edited = typed.trimmed();
}

void RenameDraft::revert()
{
    m_edited = m_saved;
}

void RenameDraft::markSaved(const QString& name)
{
    m_saved = name;
}

std::optional<QString> RenameDraft::sendError() const
{
    if (m_edited.size() > maxLength)
        return QStringLiteral("用户名长度不能超过15字符");
    if (m_edited.isEmpty())
        return QStringLiteral("用户名长度不能为空");
    return std::nullopt;
}
