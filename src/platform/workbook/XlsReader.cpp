// The OLE2 container of an .xls file, opened with libgsf: the workbook
// stream goes to BiffBook. An encrypted .xlsx is an OLE2 file too.

#include "BiffReader.h"
#include "WorkbookError.h"
#include "WorkbookLimits.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace {

struct GObjectUnref {
    void operator()(gpointer p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

} // namespace

std::unique_ptr<BookSource> openXlsBook(const QString &path, const QByteArray &bytes)
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged container makes libgsf log warnings before it fails;
        // the failure itself reaches the user as a WorkbookError.
        for (const char *domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE),
                              [](const gchar *, GLogLevelFlags, const gchar *, gpointer) {}, nullptr);
    });

    auto damaged = [&](const QString &detail) {
        return WorkbookError::reading(path, QStringLiteral("文件已损坏或不完整（%1）").arg(detail));
    };

    GPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()),
                                              gsf_off_t(bytes.size()), FALSE));
    GError *error = nullptr;
    GPtr<GsfInfile> ole(gsf_infile_msole_new(input.get(), &error));
    if (!ole) {
        const QString detail = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g_error_free(error);
        if (!detail.isEmpty())
            qCInfo(appLog, "%s: %s", qUtf8Printable(path), qUtf8Printable(detail));
        throw damaged(QStringLiteral("文件的复合文档结构已损坏"));
    }

    int workbookIndex = -1;
    const int n = gsf_infile_num_children(ole.get());
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(gsf_infile_name_by_index(ole.get(), i));
        if (name.compare(QLatin1String("EncryptedPackage"), Qt::CaseInsensitive) == 0 ||
            name.compare(QLatin1String("EncryptionInfo"), Qt::CaseInsensitive) == 0)
            throw WorkbookError::reading(path, QStringLiteral("工作簿设有密码保护（已加密），请先在Excel中取消密码"));
        // "Workbook" in BIFF8; "Book" in the BIFF5 files of older programs.
        if (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) == 0 ||
            (workbookIndex < 0 && name.compare(QLatin1String("Book"), Qt::CaseInsensitive) == 0))
            workbookIndex = i;
    }
    if (workbookIndex < 0)
        throw WorkbookError::reading(path, QStringLiteral("文件中没有工作簿数据，不是Excel工作簿"));

    GPtr<GsfInput> stream(gsf_infile_child_by_index(ole.get(), workbookIndex));
    if (!stream)
        throw damaged(QStringLiteral("工作簿数据无法读取"));
    const gsf_off_t size = gsf_input_size(stream.get());
    // A stream larger than its file is a damaged container.
    if (size < 0 || size > gsf_off_t(bytes.size()) || size > WorkbookLimits::kFileBytes)
        throw damaged(QStringLiteral("工作簿数据的大小无效"));
    QByteArray data;
    data.resize(qsizetype(size));
    gsf_off_t done = 0;
    while (done < size) {
        const gsf_off_t chunk = std::min<gsf_off_t>(size - done, 1 << 20);
        if (!gsf_input_read(stream.get(), size_t(chunk), reinterpret_cast<guint8 *>(data.data() + done)))
            throw damaged(QStringLiteral("工作簿数据无法完整读取"));
        done += chunk;
    }
    return std::make_unique<BiffBook>(path, data);
}
