// The configuration tool's built-in pictures: 95 numbered images (16 × 16; 11 to 16 are 16 × 10,
// 86 is 32 × 32), the 32 × 32 application image and the page book's category images, all drawn
// in code; menu items made from the action table, and the link entries that the Controller menu
// and the status bar's button share.
#pragma once

#include <wx/bitmap.h>

#include <initializer_list>

class wxMenu;

enum { kToolImageCount = 95 };

// The image of that number; the null bitmap outside 0 to 94.
wxBitmap GetConfigToolBitmap(int number);
// The program's 32 × 32 application image (frame icon, MCU category).
wxBitmap GetConfigToolAppImage();
// 32 × 32 category images: the folder, and the third one of IO and Board.
wxBitmap GetCategoryFolderImage();
wxBitmap GetCategoryOtherImage();
// 32 × 32 icon of the controller settings pages.
wxBitmap GetControllerPageImage();

// "On line", "Off line", a separator and "PC Communication Set..." (image 54).
// Appends the items of the ids in order, their texts and pictures from the tool's action table;
// 0 stands for a separator.
void AppendToolItems(wxMenu* menu, std::initializer_list<int> ids);
void AppendLinkMenuItems(wxMenu* menu);
// A new menu holding only the link entries; the caller shows and deletes it.
wxMenu* CreateLinkMenu();
