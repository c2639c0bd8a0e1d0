#include "PendingDefaults.h"

#include "db/Globals.h"
#include "platform/db/Database.h"

PendingDefaults::PendingDefaults() = default;

PendingDefaults::~PendingDefaults()
{
    try {
        settle();
    } catch (...) {
        // The unit rolls back as its guard goes.
    }
}

void PendingDefaults::write(const std::function<void()> &write)
{
    settle();
    const long long before = gDB.totalChanges();
    auto unit = std::make_unique<Transaction>(gDB);
    write();
    m_written = gDB.totalChanges();
    if (m_written == before) {
        unit->commit(); // nothing to hold the file for
        return;
    }
    m_unit = std::move(unit);
}

void PendingDefaults::keep()
{
    if (!m_unit)
        return;
    std::unique_ptr<Transaction> unit = std::move(m_unit);
    unit->commit();
}

void PendingDefaults::settle()
{
    if (!m_unit)
        return;
    if (gDB.isOpen() && gDB.totalChanges() != m_written) {
        keep();
        return;
    }
    std::unique_ptr<Transaction> unit = std::move(m_unit);
    unit->rollback();
}
