#pragma once

#include "RptSettings.h"
#include "core/ScoreEngine.h"
#include "platform/ui/Progress.h"

#include <QString>
#include <functional>
#include <optional>

class ReportCanvas;

// A report kind as the outputs run it: a layout step that puts the report
// on the canvas (its page already set up), and, where the report has one,
// a document step that writes the same report as a word-processor file.
// Both take values only and throw an AppError on failure; a dialog's
// extras are captured by the steps it supplies.
struct ReportJob {
    std::function<void(ReportCanvas &rpt, const RptSettings &settings, const Progress &progress)> layout;
    std::function<void(const QString &file, const RptSettings &settings, const Progress &progress)> document;

    bool hasDocument() const { return bool(document); }
};

// What the class top-X dialog reads of the dialog that opened it: the exam,
// the statistics range and scope, the subjects of the ranking, the classes
// listed and those left unticked, the rank style. Report dialogs of the
// frame implement it, and so do dialogs that are not on the frame.
class ClassTopXCaller {
public:
    virtual ~ClassTopXCaller() = default;
    virtual Exam topXExam() const = 0;                 // year, semester, exam type, grade
    virtual int topXScope() const = 0;                 // 0..2
    virtual int topXRange() const = 0;                 // 0..3
    // Takes the range box the chosen range reads, before anything is
    // stored: false, told with the box's name, when it holds no number.
    virtual bool topXTakeBoxes() { return true; }
    virtual float topXThreshold() const = 0;           // of range 1
    virtual qint32 topXRankLimit() const = 0;          // of range 2
    virtual QStringList topXSubjects() const = 0;      // of the ranking, without the total
    virtual QVector<qint16> topXListedClasses() const = 0;
    virtual QVector<qint16> topXUnselClasses() const = 0; // one element 0 when all are ticked
    virtual RankStyle rankStyle() const = 0;           // by "名次不连续"
    // A caller that ranks by a score of its own (computed in memory, the
    // stored totals and ranks untouched) applies the class limits itself
    // and returns its message; others leave it to the class top-X dialog.
    virtual std::optional<QString> topXApplyOwn(const Progress &) const { return std::nullopt; }
};

class QWidget;
// The class top-X dialog, registered by the subsystem that brings it; it
// is shown modally for the caller. Without one the "定义" button stops
// after preparing the class limits.
using ClassTopXOpener = std::function<void(ClassTopXCaller &caller, QWidget *parent)>;
void setClassTopXOpener(ClassTopXOpener opener);
const ClassTopXOpener &classTopXOpener();
