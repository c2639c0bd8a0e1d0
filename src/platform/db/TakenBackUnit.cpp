#include "TakenBackUnit.h"

namespace {

TakenBackUnit::Hook &hook()
{
    static TakenBackUnit::Hook h;
    return h;
}

} // namespace

TakenBackUnit::TakenBackUnit(Database &db) : m_unit(db, Transaction::Nest)
{
    if (hook())
        hook()(db);
}

// Never committed: the unit's guard takes it back.
TakenBackUnit::~TakenBackUnit() = default;

void TakenBackUnit::setHook(Hook h)
{
    hook() = std::move(h);
}
