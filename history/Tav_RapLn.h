#pragma once
#include "core/SectionRoles.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class ProjectValues;
class RunTimeServices;
class Tav_Raport;

// One line of a report: a label with a point's current value, a place for an operator's value, or
// the average, maximum and minimum of the point's archived minutes over the report's period.
class Tav_RapLn : public Tav_Element {
public:
    // The kinds of a line; any other prints "zły format danych".
    enum Kind : int32_t { FromArchive = 0, Current = 1, Operator = 2 };

    Tav_RapLn() = default;
    // Every field, the id included; the copy is in no list.
    Tav_RapLn(const Tav_RapLn&) = default;
    Tav_RapLn& operator=(const Tav_RapLn&) = default;
    ~Tav_RapLn() override = default;

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new Tav_RapLn; }

    // The line record of "raporty.arc"; a short stream throws FileError.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

    // The text of the report dialog's line list.
    void Describe(QString& out, ProjectValues& project) const;

    // A line as the window thread leaves it: the current value read (and set), the journal told,
    // and for an archive line the statistics still to be read from the day files, which Finish
    // does on any thread.
    struct Piece {
        QString text;
        // False: an archive line whose point has no record; nothing is printed.
        bool printed = true;
        // Set: the statistics of the report's period are to be added.
        ArchiveDayReader reader;
        int format = 0;
        bool avg = false;
        bool max = false;
        bool min = false;
        // The report's period and the project time of the generation.
        int32_t period = 0;
        int64_t periodStart = 0;
        int32_t startHour = 0;
        int64_t now = 0;

        // The printed text (empty when not printed).
        QString Finish() const;
    };
    Piece Draft(const Tav_Raport& report, RunTimeServices& services, ArchiveQueries& archives);

    // Writes the line's printed text (no line end). False, with nothing written, when an archive
    // line finds no archive record of its point. A current-value line with its set flag then writes
    // the set value read from the set text; a set text that does not read gives a journal line.
    bool FormatValue(Archive& ar, const Tav_Raport& report, RunTimeServices& services, ArchiveQueries& archives);
    // The printed text as above; false when an archive line has no record (the text is empty).
    bool PrintedText(QString& out, const Tav_Raport& report, RunTimeServices& services, ArchiveQueries& archives);

    // A text line of a report file without its CR: a line end written as CR CR LF leaves no CR in
    // the text, which would not read back.
    static QString ReadText(Archive& ar);

    // The set text read with the point's display format; false when it does not read as a number.
    static bool ReadSetText(const QString& text, int format, int32_t& value);

    const QString& GetLabel() const { return label_; }
    void SetLabel(const QString& text) { label_ = text; }
    const QString& GetSetText() const { return setText_; }
    void SetSetText(const QString& text) { setText_ = text; }
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }
    int32_t GetPoint() const { return point_; }
    void SetPoint(int32_t point) { point_ = point; }
    int32_t GetMax() const { return max_; }
    void SetMax(int32_t on) { max_ = on; }
    int32_t GetMin() const { return min_; }
    void SetMin(int32_t on) { min_ = on; }
    int32_t GetAvg() const { return avg_; }
    void SetAvg(int32_t on) { avg_ = on; }
    int32_t GetSetFlag() const { return setFlag_; }
    void SetSetFlag(int32_t on) { setFlag_ = on; }
    int32_t GetSetValue() const { return setValue_; }
    void SetSetValue(int32_t value) { setValue_ = value; }

private:
    int32_t max_ = 0;
    int32_t min_ = 0;
    int32_t avg_ = 0;
    int32_t kind_ = Current;
    int32_t point_ = -1;
    QString label_;
    QString setText_ = QStringLiteral("0");
    int32_t setFlag_ = 0;
    int32_t setValue_ = 0;
    int32_t id_ = -1;
};
