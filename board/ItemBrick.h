#pragma once

#include "engine/core/Sprite.h"

namespace tessellon {

/// One square brick in one of six colours ("Square0.png" … "Square5.png"), 39.5 units wide.
/// Bricks make up the pieces and stay on the board after a drop; a bomb derives from it.
class ItemBrick : public eng::Sprite {
  public:
    static constexpr float kBrickWidth = 39.5f;

    /// A brick of the colour. When the colour's picture is missing the brick is made without a
    /// picture (it draws nothing), so that a packaging fault never brings the game down.
    static eng::RefPtr<ItemBrick> createBrick(int colour);
    ~ItemBrick() override;

    virtual bool getIsEnableDie() const { return isEnableDie_; }
    virtual void setIsEnableDie(bool v) { isEnableDie_ = v; }
    virtual int getIndexDie() const { return indexDie_; }
    virtual void setIndexDie(int v) { indexDie_ = v; }
    /// End of the destroy animation: a plain brick leaves its parent.
    virtual void finishedHandleDestroy();

    int getIndexItemBrick() const { return indexItemBrick_; }
    bool getIsBomber() const { return isBomber_; }
    void setIsDie(bool v) { isDie_ = v; }
    bool getIsDie() const { return isDie_; }
    void setIndex(eng::Vec2 v) { index_ = v; }
    eng::Vec2 getIndex() const { return index_; }

    /// Switches to another colour; the scale stays (all six pictures share one size).
    void replaceTypeItemBrick(int colour);
    /// Waits indexDie × 0.02 s, grows by 0.13 in 0.1 s, shrinks to nothing in 0.25 s, then
    /// finishedHandleDestroy.
    void handleDestoyBrick();

    /// 39.5 (or 70 for a bomb) divided by the picture's width; 1 without a picture.
    float scaleForWidth(float width) const;

  protected:
    ItemBrick() = default;
    void initEntity(int unused);
    void markAsBomber() { isBomber_ = true; }
    void setColourIndex(int colour) { indexItemBrick_ = colour; }

  private:
    bool isEnableDie_ = false;
    int indexDie_ = 0;
    bool isBomber_ = false;
    int indexItemBrick_ = 0;
    eng::Vec2 index_;
    bool isDie_ = false;
};

/// "Square%i.png" for a colour index.
std::string brickFrameName(int colour);

}  // namespace tessellon
