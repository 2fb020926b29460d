/*
 * Keeps the cursor's three pictures and the face now shown, which indexes them, and draws that
 * face at the mouse.
 */
#include "engine/CursorSet.h"

#include "foundation/Log.h"
#include "foundation/RenderDevice.h"

CursorSet* currentCursorSet = nullptr;

const char* const CursorSet::kPictureFiles[3] = {"textures\\cur_normal.png", "textures\\cur_active.png",
                                                 "textures\\cur_press.png"};

void CursorSet::Load()
{
    // One unreadable picture is enough to clear this; the loop still goes on to the others.
    loaded_ = true;
    for (int i = 0; i < 3; ++i) {
        textures[i].name = kPictureFiles[i];
        if (!textures[i].LoadImage(kPictureFiles[i])) {
            LogError(std::string("Не загружен курсор ") + kPictureFiles[i]);
            loaded_ = false;
        }
        textures[i].Upload(true);
    }
    current = Normal;
}

void CursorSet::SetActive()
{
    current = Active;
    hover = true;
    press = false;
}

void CursorSet::SetPressed()
{
    current = Pressed;
    press = true;
}

void CursorSet::ResetState()
{
    current = Normal;
    hover = false;
    press = false;
}

void CursorSet::PressIfHovered(bool buttonDown)
{
    // Relies on hover, so SetActive must come first; after ResetState a held button alone changes
    // nothing.
    if (buttonDown && hover) {
        press = true;
        current = Pressed;
    }
}

void CursorSet::Draw(int mouseX, int mouseY)
{
    Texture& texture = CurrentTexture();
    texture.Bind();
    // Window y runs down and the drawing's y up from the bottom of a 600-pixel screen: for mouse
    // (300, 100) and a padded height of 32, the rectangle starts at (280, 486) and its top is at
    // 518.
    renderDevice.DrawRect(mouseX - 20, (600 - mouseY) + 18 - texture.paddedHeight, texture.paddedWidth,
                          texture.paddedHeight);
}
