// The action table of a program's main window: one row per command id (or id range) with what the
// user sees of it (label, accelerator, status-bar help, picture, tool tip), where it is carried
// out, the rule that enables and ticks it, and the handler. Menus and tool bars are built from
// it, the window's update-UI path asks it for every item's state, and the window's dispatch
// calls the row's handler. Each program has its own table over its own command interface and
// state record.
#pragma once

#include "gui/core/bitmap_ref.h"

#include <wx/event.h>

#include <cstddef>

// State of one menu item or tool.
struct ActionUpdate {
    bool enabled = true;
    bool checkable = false;  // the rule sets a check mark
    bool checked = false;
};

// Where a command is carried out.
enum class ActionRoute {
    Window,       // the main window's handler in the row
    ActiveChild,  // the active document window takes it and decides its state
    ProjectTree,  // forwarded to the workspace's project tree, which decides its state
    MdiFrame,     // the multi-document frame handles it itself (Window menu)
    Holder,       // a submenu holder: raises nothing
    NoAction,     // a command bound to no action (so the design has it): issued disabled
};

enum class ActionKind { Normal, Check };

// The part of a row every program shares: ids, texts, pictures and route.
struct ActionInfo {
    int first;
    int last;               // == first for one id
    const char* label;      // menu text (UTF-8, "&" mnemonic); null for a command without one
    const char* key;        // accelerator, or null
    const char* help;       // status-bar help, or null
    BitmapRef bitmap;       // menu picture
    ActionKind kind;
    const char* toolLabel;  // tool label (stored, not shown), or null
    const char* toolTip;    // tool short help, or null when the command has no tool
    const char* toolLongHelp;
    BitmapRef toolBitmap;
    ActionRoute route;

    bool Holds(int id) const { return id >= first && id <= last; }
};

// Looks a command's texts up by id, whatever the program; menus and tool bars are built with it.
class IActionInfoSource {
public:
    virtual ~IActionInfoSource() = default;
    // The first row holding the id, or null.
    virtual const ActionInfo* FindInfo(int id) const = 0;
};

template <class Commands, class State>
struct ActionRow {
    ActionInfo info;
    // Enable and check rule; null: always enabled, never ticked.
    ActionUpdate (*rule)(const State&);
    // The main window's handler (Window route only).
    void (Commands::*handler)(const wxCommandEvent&);
};

template <class Commands, class State>
class ActionTable : public IActionInfoSource {
public:
    using Row = ActionRow<Commands, State>;

    ActionTable(const char* program, const Row* rows, size_t count)
        : program_(program), rows_(rows), count_(count) {}

    const char* Program() const { return program_; }
    size_t Count() const { return count_; }
    const Row& At(size_t i) const { return rows_[i]; }

    // The first row whose ids hold the id, as the window's event table finds it; null for none.
    const Row* Find(int id) const {
        for (size_t i = 0; i < count_; ++i)
            if (rows_[i].info.Holds(id))
                return &rows_[i];
        return nullptr;
    }
    const ActionInfo* FindInfo(int id) const override {
        const Row* row = Find(id);
        return row ? &row->info : nullptr;
    }

    // True when the main window carries the command out (a Window row with a handler).
    bool IsHandled(int id) const {
        const Row* row = Find(id);
        return row && row->info.route == ActionRoute::Window && row->handler;
    }

    // True when the main window decides the item's state; false for ids the active child or the
    // project tree decides, and for ids without a row.
    bool DecidesState(int id) const {
        const Row* row = Find(id);
        return row && (row->info.route == ActionRoute::Window || row->info.route == ActionRoute::NoAction ||
                       row->info.route == ActionRoute::Holder);
    }

    // The item's state: a command without a handler, or bound to no action, is disabled.
    ActionUpdate Update(int id, const State& state) const {
        ActionUpdate u;
        const Row* row = Find(id);
        if (!row)
            return u;
        u.checkable = row->info.kind == ActionKind::Check;
        switch (row->info.route) {
        case ActionRoute::NoAction:
            u.enabled = false;
            return u;
        case ActionRoute::Window:
            if (!row->handler) {
                u.enabled = false;
                return u;
            }
            break;
        default:
            break;
        }
        if (row->rule) {
            const ActionUpdate ruled = row->rule(state);
            u.enabled = ruled.enabled;
            u.checked = ruled.checked;
            u.checkable = u.checkable || ruled.checkable;
        }
        return u;
    }

    // Calls the row's handler; false when the main window does not carry the command out.
    bool Dispatch(Commands& commands, const wxCommandEvent& event) const {
        const Row* row = Find(event.GetId());
        if (!row || row->info.route != ActionRoute::Window || !row->handler)
            return false;
        (commands.*(row->handler))(event);
        return true;
    }

private:
    const char* program_;
    const Row* rows_;
    size_t count_;
};
