// What the toolkit itself measures and lays out, where the sizes wx keeps fall short.
#include "platform/gui/toolkit_layout.h"

#include <wx/listbox.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

int ListBoxHeightForRows(wxListBox& list, int rows) {
#ifdef __WXGTK__
    auto* scrolled = static_cast<GtkWidget*>(list.GetHandle());
    GtkTreeView* view = list.m_treeview;
    if (rows <= 0 || !view || !scrolled || !GTK_IS_SCROLLED_WINDOW(scrolled)) return 0;
    // A row's height as the view lays it out, measured on a row of the list (an empty list gets
    // one for the measure, taken away again): its cell's and the space between rows.
    GtkTreeViewColumn* column = gtk_tree_view_get_column(view, 0);
    GtkTreeModel* model = gtk_tree_view_get_model(view);
    if (!column || !model) return 0;
    const bool probe = list.IsEmpty();
    if (probe) list.Append("Xg");
    GtkTreeIter first;
    int cellHeight = 0;
    if (gtk_tree_model_get_iter_first(model, &first)) {
        gtk_tree_view_column_cell_set_cell_data(column, model, &first, FALSE, FALSE);
        gtk_tree_view_column_cell_get_size(column, nullptr, nullptr, nullptr, nullptr, &cellHeight);
    }
    if (probe) list.Clear();
    int separator = 0;
    gtk_widget_style_get(GTK_WIDGET(view), "vertical-separator", &separator, nullptr);
    if (cellHeight <= 0) return 0;
    const int rowHeight = cellHeight + separator;
    // The scrolled window's own request round that much content: its frame and the horizontal
    // scroll bar unless the bars overlay the rows.
    GtkScrolledWindow* window = GTK_SCROLLED_WINDOW(scrolled);
    const int was = gtk_scrolled_window_get_min_content_height(window);
    gtk_scrolled_window_set_min_content_height(window, rows * rowHeight);
    int height = 0;
    gtk_widget_get_preferred_height(scrolled, &height, nullptr);
    gtk_scrolled_window_set_min_content_height(window, was);
    return height;
#else
    (void)list;
    (void)rows;
    return 0;
#endif
}

void RelayoutInToolkit(wxWindow& window) {
#ifdef __WXGTK__
    // The window's own area too: it places the children, and only at a layout of its own.
    if (window.m_wxwindow) gtk_widget_queue_resize(window.m_wxwindow);
    if (auto* widget = static_cast<GtkWidget*>(window.GetHandle())) gtk_widget_queue_resize(widget);
#else
    (void)window;
#endif
}
