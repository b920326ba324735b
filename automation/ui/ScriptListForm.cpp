/*
 * Maps list rows onto one scripts section, where a row number serves both as the script's position
 * and as its id. Every edit goes to the section at once and raises a changed flag that nothing
 * here lowers again.
 */
#include "automation/ui/ScriptListForm.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"

QStringList ScriptListForm::Rows()
{
    QStringList rows;
    const int count = section_.GetScriptCount();
    rows.reserve(count);
    int row = 0;
    if (ElementList* scripts = section_.GetScripts())
        for (Tav_Element* item : *scripts) {
            auto* script = static_cast<TagProg*>(item);
            // Renumbering on each listing keeps ids equal to rows after a deletion has shifted the
            // later scripts.
            script->SetId(row++);
            rows.append(script->Name());
        }
    return rows;
}

int ScriptListForm::RowCount() const { return section_.GetScriptCount(); }

TagProg* ScriptListForm::Script(int row) const { return section_.GetScript(row); }

int ScriptListForm::Add(const TagProg& script)
{
    const int row = section_.GetScriptCount();
    section_.AddScript(script);
    // The count taken before the append is the new script's row: with 3 scripts present, it
    // becomes row 3.
    section_.GetScript(row)->SetId(row);
    changed_ = true;
    return row;
}

int ScriptListForm::Copy(int row)
{
    const TagProg* script = Script(row);
    if (!script)
        return -1;
    return Add(*script);
}

QString ScriptListForm::DeleteQuestion(int row)
{
    const int refs = section_.CountScriptRefs(row);
    if (refs < 0)
        return QString();
    return QStringLiteral("Wskazany program będzie wykasowany (odwołań do niego: %1). Kasować").arg(refs);
}

bool ScriptListForm::Delete(int row)
{
    if (!section_.DeleteScript(row))
        return false;
    changed_ = true;
    return true;
}

bool ScriptListForm::Change(int row, const TagProg& edited)
{
    TagProg* script = Script(row);
    if (!script)
        return false;
    script->Assign(edited);
    // The id is set after Assign, so it matches the row whatever id the edited copy carried.
    script->SetId(row);
    changed_ = true;
    return true;
}
