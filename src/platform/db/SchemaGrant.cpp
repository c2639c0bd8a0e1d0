/*
 * Living grants form a stack linked through m_outer: each constructor asks the process-wide judge
 * once, then goes on top, and each destructor restores the grant beneath, so grants must end in
 * reverse order.
 */
#include "SchemaGrant.h"

namespace {

const SchemaGrant *s_current = nullptr;

SchemaGrant::Judge &judge()
{
    static SchemaGrant::Judge j;
    return j;
}

} // namespace

SchemaGrant::SchemaGrant(const QStringList &subjects) : m_subjects(subjects), m_outer(s_current)
{
    if (judge())
        m_refusal = judge()(subjects);
    s_current = this;
}

SchemaGrant::~SchemaGrant()
{
    s_current = m_outer;
}

const SchemaGrant *SchemaGrant::current()
{
    return s_current;
}

void SchemaGrant::setJudge(Judge j)
{
    judge() = std::move(j);
}
