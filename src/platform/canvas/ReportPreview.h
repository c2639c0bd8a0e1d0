#pragma once

#include "CanvasPages.h"
#include "PreviewTools.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <vector>

class QAction;
class QComboBox;
class QScrollArea;
class QSpinBox;
class QToolBar;
class ReportCanvas;
class PreviewPageView;

// The modal preview of a laid-out report: the tools of its toolbar model
// (print, single page, multi page, zoom out and in, previous and next page,
// back and forward through the pages visited, a zoom box and a page box),
// captioned with the report's caption.
// Menu: none; the preview of every report (its dialog's 预览 button).
class ReportPreview : public QDialog {
    Q_OBJECT
public:
    ReportPreview(const CanvasPages &pages, const PreviewToolbar &tools, QWidget *parent = nullptr);
    ~ReportPreview() override;

    const CanvasPages &pages() const { return m_pages; }
    int currentPage() const { return m_current; } // 1-based
    double zoom() const { return m_zoom; }        // 1.0 is the printed size
    bool multiPage() const { return m_multi; }
    // The tool's action; nullptr when the toolbar model hides it.
    QAction *action(PreviewToolId id) const;

    void goToPage(int page); // remembered for back and forward
    void setZoom(double zoom);

    void print();
    void showSinglePage();
    void showMultiPage();
    void zoomOut();
    void zoomIn();
    void previousPage();
    void nextPage();
    void back();
    void forward();

private:
    void buildToolbar(const PreviewToolbar &tools);
    void showPage(int page);
    void refresh();

    CanvasPages m_pages;
    int m_current = 1;
    double m_zoom = 1.0;
    bool m_multi = false;
    std::vector<int> m_back, m_forward;
    QHash<int, QAction *> m_actions;
    QToolBar *m_toolbar = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    PreviewPageView *m_view = nullptr;
};

// Lays the canvas out and shows it modally.
int showPreview(ReportCanvas &canvas, QWidget *parent = nullptr);
