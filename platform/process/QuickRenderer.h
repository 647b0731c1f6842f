#pragma once

namespace morvel {

// Which of Qt Quick's renderers draws the windows.
struct QuickRenderer {
    // Qt Quick's own software renderer on an X server without direct rendering (Xvfb, a virtual
    // machine without a graphics processor), where OpenGL would be Mesa's software rasteriser:
    // that costs about 90 MB of memory and draws these mostly still, flat windows slower than the
    // software renderer, which redraws only what changed. OpenGL everywhere else. A renderer the
    // environment names (QT_QUICK_BACKEND, QSG_RHI_BACKEND) stands. Call once the application
    // object is made, before the first window.
    static void chooseForDisplay();
    // Qt Quick frees the textures of pictures whose windows went only at a later frame (its software
    // renderer keeps them even past its last window); at exit none comes and they outlive the
    // program. Call once every window is gone: the deletions still waiting are done, the picture cache
    // is emptied and one frame is drawn, unseen.
    static void releaseAtExit();
};

}
