/*
 * Declares the editor's frames and the interfaces that join them. Calls go down from a parent to a
 * child's interface, and events come back through a notify interface the parent implements.
 * CEmblemDialogFrame holds the emblem being edited; the image grids and the picker ask it for the
 * colours, so it has to be filled before they populate. A click in the colour grid goes to
 * CEmblemColorPicker, which adds the active slot, and on to the editor, which stores the colour
 * and refreshes the image grids and the preview.
 */
#pragma once
// The emblem editor's widget classes, shared by its files and tests.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Model/IModel.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/EmblemDialog/EmblemDialog.h"

#include <vector>

// Forward declarations are enough because this header uses these types through pointers alone;
// code that calls into them needs their full headers.
class CIGrCamera;
class CIGrScene;
class CIGrTexture;
class IGrLightSh;

namespace Content {
class IColorPaletteEntry;
class IEmblemImage;
}  // namespace Content

namespace Ui::EmblemDialog {

// The editor's fixed answer to FRAME_MSG_GET_NATIVE_SIZE. Its layout still works from the size it
// is actually given.
inline constexpr Vec2 EMBLEM_DIALOG_NATIVE_SIZE = {605, 548};
inline constexpr float EMBLEM_BUTTON_SIZE = 64;
inline constexpr float EMBLEM_PREVIEW_IMAGE_SIZE = 225;
// The emblem pictures' texture size.
inline constexpr float EMBLEM_PICTURE_SIZE = 256;
// Emblem flag bit 0x10: the preview's rendering.
inline constexpr uint32_t EMBLEM_FLAG_PREVIEW = 0x10;

// ---- Image grid ----

class IEmblemButtonNotify {
public:
    // The child code tells the grid which of its buttons was clicked, so one handler serves them
    // all.
    virtual void OnButtonClicked(uint32_t childCode) = 0;

protected:
    // Protected and not virtual: a holder of the interface pointer cannot delete the object
    // through it. The other interfaces here follow the same pattern.
    ~IEmblemButtonNotify() = default;
};

class IEmblemButton {
public:
    using Notify = IEmblemButtonNotify;
    // colors points to the first of a row of colour pointers, in the form GetColors fills in. The
    // button can read the row but not change it.
    virtual void SetImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors,
                          uint32_t flags, bool background) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~IEmblemButton() = default;
};

// Derives from TFrame, which takes the class and its interface; CtlInstanceFromFrame then finds
// the interface from a frame id.
class CEmblemButton final : public TFrame<CEmblemButton, IEmblemButton> {
public:
    ~CEmblemButton();
    void SetImage(const Content::IEmblemImage* image, const Content::IColorDef* const* colors, uint32_t flags,
                  bool background) override;
    void SetSelected(bool selected) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // What the tests read.
    const Content::IEmblemImage* GetImage() const { return m_image; }
    uint32_t GetRenderCount() const { return m_renders; }
    const WipeTransition& GetHoverFade() const { return m_hover; }
    const WipeTransition& GetSelectionFade() const { return m_selection; }

private:
    void ReleasePicture();

    // Hover and selection each have their own fade, so one can run without disturbing the other.
    WipeTransition m_hover{};
    WipeTransition m_selection{};
    // A plain pointer, so the texture is not freed by itself when the button goes or takes another
    // picture.
    CIGrTexture* m_picture = nullptr;
    const Content::IEmblemImage* m_image = nullptr;
    uint32_t m_renders = 0;
};

// One class serves both image grids. The editor creates it twice and sets
// EMBLEM_GRID_STYLE_BACKGROUND on the background one. It has no fields of its own, so the chosen
// image index is kept in the editor's emblem.
class CEmblemGrid final : public TFrame<CEmblemGrid, IEmblemGrid>, public IEmblemButtonNotify {
public:
    void Populate() override;
    void OnButtonClicked(uint32_t childCode) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    bool IsBackground() const;
    // The buttons in the selection grid's order.
    std::vector<uint32_t> Buttons() const;
};

// ---- Colour picker ----

class IColorPickerGridNotify {
public:
    // Carries no slot, because the colour grid does not know of slots; the picker adds
    // m_activeSlot before it tells the editor.
    virtual void OnColorPicked(const Content::IColorDef* color) = 0;

protected:
    ~IColorPickerGridNotify() = default;
};

class IColorPickerGrid {
public:
    using Notify = IColorPickerGridNotify;
    // Marks the swatches that show the colour.
    virtual void Select(const Content::IColorDef* color) = 0;

protected:
    ~IColorPickerGrid() = default;
};

// Sits between the picker and the swatches: the picker calls Select to mark a colour, and a swatch
// click comes in through OnColorSelected.
class CColorPickerGrid final : public TFrame<CColorPickerGrid, IColorPickerGrid>, public ICtlColorSwatchNotify {
public:
    void Select(const Content::IColorDef* color) override;
    void OnColorSelected(ICtlColorSwatch* swatch) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);

    // The dye set's entries in display order.
    const std::vector<const Content::IColorPaletteEntry*>& GetEntries() const { return m_entries; }

private:
    // Element i belongs to the swatch with child code EMBLEM_COLOR_GRID_CHILD_SWATCH + i, so the
    // order must not change after OnCreate. The pointers are borrowed from the dye set and none is
    // null.
    std::vector<const Content::IColorPaletteEntry*> m_entries;
};

// Listens to two kinds of sender. OnColorPicked comes from the colour grid and changes the active
// slot's colour; OnColorSelected comes from a slot swatch and changes which slot is active. The
// editor's own OnColorSelected, with a slot argument, is a third and separate call.
class CEmblemColorPicker final : public TFrame<CEmblemColorPicker, IEmblemColorPicker>,
                                 public IColorPickerGridNotify,
                                 public ICtlColorSwatchNotify {
public:
    void Populate() override;
    void OnColorPicked(const Content::IColorDef* color) override;
    void OnColorSelected(ICtlColorSwatch* swatch) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    uint32_t GetActiveSlot() const { return m_activeSlot; }
    IColorPickerGrid* Grid() const;

private:
    ICtlColorSwatch* SlotSwatch(uint32_t slot) const;

    // Stays below EMBLEM_COLOR_SLOTS, as Populate uses it as an array index.
    uint32_t m_activeSlot = 0;
};

// ---- Preview ----

class IEmblemPreviewImg {
public:
    virtual void SetEmblem(const EmblemDialogEmblem& emblem) = 0;
    virtual void SelectModel(uint32_t value) = 0;

protected:
    ~IEmblemPreviewImg() = default;
};

class CEmblemPreviewImg final : public TFrame<CEmblemPreviewImg, IEmblemPreviewImg>, public IModelNotify {
public:
    ~CEmblemPreviewImg();
    void SetEmblem(const EmblemDialogEmblem& emblem) override;
    void SelectModel(uint32_t value) override;

    // IModelNotify: the emblem goes on the model once it has loaded.
    void OnModelLoaded(IModel* model) override;
    // The remaining model events need no reaction in the preview, so their handlers are empty.
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t, const Vec3&, const Vec3&) override {}
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE_CAPTURED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // What the tests read.
    uint32_t GetModel() const { return m_model; }
    float GetTurn() const { return m_turn; }
    bool HasTarget() const { return m_target != nullptr; }
    IModel* GetPreviewModel() const { return m_previewModel; }
    uint32_t GetEmblemRenders() const { return m_renders; }

private:
    void ReleaseModel();
    void BindEmblem();
    void Render();

    DragInertia m_inertia{};
    // The scene, camera, light, model and textures are plain pointers that start as null, so code
    // that runs before they are set up has to allow for that.
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_light = nullptr;
    IModel* m_previewModel = nullptr;
    CIGrTexture* m_emblem = nullptr;
    CIGrTexture* m_target = nullptr;
    float m_turn = 0;
    uint32_t m_model = 0;
    uint32_t m_renders = 0;
    bool m_dragging = false;
};

// Has no fields, so it keeps no copy of the emblem itself; the editor hands over the full emblem
// after every change.
class CEmblemPreview final : public TFrame<CEmblemPreview, IEmblemPreview> {
public:
    void SetEmblem(const EmblemDialogEmblem& emblem) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);

    IEmblemPreviewImg* Image() const;
};

// ---- The editor ----

class CEmblemDialogFrame final : public TFrame<CEmblemDialogFrame, IEmblemDialogFrame>,
                                 public IEmblemGridNotify,
                                 public IEmblemColorPickerNotify,
                                 public IEmblemPreviewNotify,
                                 public CDialogBase,
                                 public CharClient::IPlayerNotify {
public:
    CEmblemDialogFrame() : CDialogBase(DIALOG_ID_EMBLEM) {}
    ~CEmblemDialogFrame();

    // A reference to the live emblem and not a copy: it changes with each edit and is valid only
    // as long as the frame.
    const EmblemDialogEmblem& GetEmblem() const override { return m_emblem; }
    // IEmblemGridNotify and IEmblemColorPickerNotify both declare this method with the same
    // signature, so this one override answers the grids and the picker alike.
    void GetColors(const Content::IColorDef** colors, uint32_t count) override;
    void OnImageSelected(bool background, uint32_t index) override;
    void OnColorSelected(const Content::IColorDef* color, uint32_t slot) override;
    void OnFlagToggled(uint32_t bit) override;
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

private:
    void Changed();
    void ShowEmblem();
    // Sends the emblem; close decides whether the dialog then closes and the guild dialog opens.
    void Send(bool close);

    // Zeros and null colours until OnCreate fills it. The edit handlers write here first, and the
    // preview and the send both read from here.
    EmblemDialogEmblem m_emblem{};
    // Non-null exactly while the editor is registered with the player; not owned.
    CharClient::IPlayer* m_player = nullptr;
};

// Black at alpha 0x6A over the rectangle, on layer 0.
void EmblemPaintBackdrop(uint32_t frameId, const FrameRect& rect);

// The emblem the editor opens with: the guild's, or a random one for a
// guild without emblem. Flags start at 0.
EmblemDialogEmblem EmblemDialogInitialEmblem(uint32_t guildState, const EmblemDialogEmblem& guildEmblem);

}  // namespace Ui::EmblemDialog
