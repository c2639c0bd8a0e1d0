#include "WriteRights.h"
#include "Rights.h"
#include "Users.h"

#include "core/ExamKey.h"
#include "db/Globals.h"
#include "platform/ui/Messages.h"

WriteRights::WriteRights() : WriteRights(getPopeDom(gstrUser), gstrAuthority) {}

WriteRights::WriteRights(qint32 level, const QString &rightsText)
    : m_all(level == -1 || level == 1), m_text(rightsText)
{
}

bool WriteRights::grade(const QString &grade) const
{
    return m_all || holdsRight(m_text, grade);
}

bool WriteRights::cls(int cls) const
{
    return m_all || holdsRight(m_text, QStringLiteral("班") + clsLabel(cls));
}

bool WriteRights::subject(const QString &subject) const
{
    return m_all || holdsRight(m_text, subject);
}

QString WriteRights::refusal(const QString &gradeName, int clsNumber, const QString &subjectName) const
{
    if (m_all)
        return QString();
    QStringList outside;
    if (!gradeName.isEmpty() && !grade(gradeName))
        outside << gradeName;
    if (clsNumber > 0 && !cls(clsNumber))
        outside << clsLabel(clsNumber);
    if (!subjectName.isEmpty() && !subject(subjectName))
        outside << subjectName;
    return outside.isEmpty() ? QString() : rightsRefusalText(outside);
}

bool WriteRights::check(const QString &gradeName, int clsNumber, const QString &subjectName) const
{
    const QString why = refusal(gradeName, clsNumber, subjectName);
    if (why.isEmpty())
        return true;
    msgError(why);
    return false;
}

QStringList WriteRights::writableSubjects(const QStringList &subjects) const
{
    QStringList out;
    for (const QString &s : subjects)
        if (subject(s))
            out << s;
    return out;
}

QString rightsRefusalText(const QStringList &outside)
{
    QString text = QStringLiteral("用户--") + gstrUser + QStringLiteral("的权限不够，请与系统管理员联系!");
    if (!outside.isEmpty())
        text += QStringLiteral("（") + outside.join(QStringLiteral("、")) + QStringLiteral("不在其权限之内）");
    return text;
}
