#include "OutputMemory.h"

#include "CanvasTypes.h"
#include "platform/base/MemoryRoom.h"

#include <cmath>

namespace {

constexpr double kMB = 1 << 20;

// A page item's own size and its text's heap block (225 bytes an item
// measured on a grade's sheet).
constexpr double kBytesPerItem = sizeof(PageItem) + 48;

// What a format holds beside the pages while it writes, per text: the
// workbook keeps every cell (its grid place, style and text) and the sheet's
// XML before it is packed (635 bytes a text measured); the others write a
// page at a time.
double bytesPerText(CanvasFormat format)
{
    switch (format) {
    case CanvasFormat::Xlsx:
        return 700;
    case CanvasFormat::Html:
    case CanvasFormat::Rtf:
    case CanvasFormat::Text:
        return 120;
    case CanvasFormat::Pdf:
    case CanvasFormat::Png:
        return 0;
    }
    return 0;
}

// What is kept back from the room: the allocator's slack and what the
// program itself still needs to tell the user.
constexpr double kKeptBack = 8 * kMB;

// What is needed, rounded up, and what is left, rounded down.
QString megabytesUp(double bytes)
{
    return QString::number(std::max(1.0, std::ceil(bytes / kMB)), 'f', 0);
}

QString megabytesDown(double bytes)
{
    return QString::number(std::max(0.0, std::floor(bytes / kMB)), 'f', 0);
}

} // namespace

double pageItemsBytes(size_t items)
{
    return double(items) * kBytesPerItem;
}

double exportBytes(const CanvasPages &pages, CanvasFormat format)
{
    size_t texts = 0;
    for (const CanvasPage &page : pages.pages)
        for (const PageItem &item : page.items)
            texts += item.kind == PageItemKind::Text ? 1 : 0;
    return double(texts) * bytesPerText(format);
}

void checkMemoryRoom(double bytes, double room)
{
    if (!(bytes + kKeptBack > room))
        return;
    throw CanvasError(QStringLiteral("内存不够：这份报表约需%1MB内存，程序现在只能再用%2MB。请少选一些班级，分几次生成；只选一个班级也不够时，请关闭程序再打开，或请管理员放宽程序能用的内存。")
                          .arg(megabytesUp(bytes + kKeptBack), megabytesDown(room)));
}

void checkMemoryRoom(double bytes)
{
    checkMemoryRoom(bytes, memoryRoomBytes());
}
