// The window anchors nothing: on every size change its controls are placed again from fixed numbers
// and the window's outer width W and height H.
#include <algorithm>
#include <cmath>
#include <optional>

#include "shell/shell.h"

namespace shell {

using namespace platform;

namespace {
// Rounded half to even, into 32 bits (a wide screen must not overflow 16 bits).
long round_even(double v) {
    return static_cast<long>(std::nearbyint(v));
}
// The height the lower strip's rows of tabs take beyond its first row.
double TabStrip1_extra_height(const TabStrip& strip) {
    return (strip.tab_rows() - 1) * strip.tab_row_height();
}
}  // namespace

void Shell::Form_Resize() {
    auto W = [&] { return form_.Width(); };
    auto H = [&] { return form_.Height(); };
    // 1
    c("picBeep").set_BorderStyle(0);
    // 2
    if (W() < 1000) form_.set_Width(1000);
    if (H() < 800) form_.set_Height(800);
    // 3: the step column
    auto& f1 = c("Frame1");
    f1.set_Left(180);
    f1.set_Top(120);
    f1.set_Width(5595);
    for (const char* n : {"Frame2", "Frame3", "Frame5", "Frame6"}) {
        c(n).set_Width(f1.Width());
        c(n).set_Left(f1.Left());
    }
    auto &f2 = c("Frame2"), &f3 = c("Frame3"), &f5 = c("Frame5"), &f6 = c("Frame6");
    f2.set_Height(2050);
    f5.set_Top(f1.Top() + f1.Height() + 100);
    f3.set_Top(f5.Top() + f5.Height() + 100);
    f2.set_Top(f3.Top() + f3.Height() + 100);
    f6.set_Top(f2.Top() + f2.Height() + 100);
    // 4: the success-counter row, Top before Left
    auto &lab = c("labWrite_OK_Count"), &txt = c("txtWrite_OK_Count"), &clr = c("comClear_OK_Count"),
         &ver = c("LabUpdataVersion");
    lab.set_Top(H() - 800);
    lab.set_Left(120);
    txt.set_Top(lab.Top() - 30);
    txt.set_Left(lab.Width() + 80);
    clr.set_Top(lab.Top() - 30);
    clr.set_Left(txt.Left() + txt.Width() + 20);
    ver.set_Top(lab.Top());
    ver.set_Left(clr.Left() + clr.Width() + 100);
    // 5
    auto& msg = c("textMsg");
    f6.set_Height(H() - f6.Top() - ver.Height() - 630);
    msg.set_Height(f6.Height() - msg.Top() - 120);
    msg.set_Left(120);
    // 6-9. The lower strip's tabs wrap into rows at the width step 9 gives it; a strip of several
    // rows grows upwards by the rows beyond the first, so that its pages keep their designed height.
    // The widths do not follow the heights, so a second pass, when the rows changed, is the last.
    auto& t1 = c("TabStrip1");
    auto& strip1 = get<TabStrip>("TabStrip1");
    auto& t2 = c("TabStrip2");
    double extra = TabStrip1_extra_height(strip1);
    for (int pass = 0; pass < 2; ++pass) {
        t1.set_Height(3840 + extra);
        t1.set_Top(H() - t1.Height() - 600);
        // 7: provisional, a complete page layout sets 200 and 80
        c("txtBuffer").set_Top(220);
        c("txtBuffer").set_Left(120);
        // 8
        resize_TabStrip2();
        TabStrip2_Click();
        // 9
        t1.set_Width(t2.Width());
        t1.set_Left(t2.Left());
        const double now = TabStrip1_extra_height(strip1);
        if (now == extra) break;
        extra = now;
    }
    // 10
    auto& p1 = c("Picture1");
    p1.set_Width(t1.Width() - 50);
    p1.set_Height(t1.Height() - 350 - extra);
    p1.set_Left(t1.Left() + 25);
    p1.set_Top(t1.Top() + 320 + extra);
    p1.set_BorderStyle(0);
    // 11: the nine page frames of TabStrip1
    auto& f8 = c("Frame8");
    f8.set_Width(p1.Width() - 130);
    f8.set_Height(p1.Height() - 100);
    f8.set_Left(65);
    f8.set_Top(30);
    for (const char* n : {"Frame9", "Frame10", "Frame12", "fraAuto_Increase", "fraAboutHardWare", "Frame11",
                          "Frame4", "Frame18"}) {
        auto& f = c(n);
        f.set_Width(f8.Width());
        f.set_Height(f8.Height());
        f.set_Left(f8.Left());
        f.set_Top(f8.Top());
        if (std::string(n) == "Frame12") c("Frame16").set_Width(f.Width());
        if (std::string(n) == "fraAboutHardWare") {
            auto &b = c("txtBuffer"), &b2 = c("txtBuffer2");
            b2.set_Top(b.Top());
            b2.set_Left(b.Left());
            b2.set_Width(b.Width());
            b2.set_Height(b.Height());
        }
    }
}

void Shell::resize_TabStrip2() {
    double W = form_.Width(), H = form_.Height();
    auto& t2 = c("TabStrip2");
    auto& f1 = c("Frame1");
    // 1-2
    t2.set_Top(100);
    if (window_shrunk_) {
        t2.ZOrder(0);
        t2.set_Height(H - 650);
        t2.set_Left(0);
        t2.set_Width(W - 120);
    } else {
        t2.set_Height(c("TabStrip1").Top() - 200);
        t2.set_Left(5890);
        t2.set_Width(W - f1.Width() - 200);
    }
    // 3: a wide window
    if (f1.Width() + 2000 < W) {
        if (window_shrunk_)
            t2.set_Left(0);
        else
            t2.set_Width(W - t2.Left() - 200);
        auto &b = c("txtBuffer"), &v0 = c("vscFile", 0), &v1 = c("vscFile", 1), &d = c("txtDataFlash1");
        b.set_Width(t2.Width() - v0.Width() - 180);
        b.set_Height(t2.Height() - 380);
        d.set_Width(b.Width());
        d.set_Height(b.Height());
        v0.set_Top(b.Top());
        v0.set_Left(b.Left() + b.Width() - 50);
        v0.set_Height(b.Height());
        v1.set_Top(v0.Top());
        v1.set_Left(v0.Left());
        v1.set_Height(v0.Height());
    }
    // 4
    resize_TabStrip2_pages();
}

void Shell::resize_TabStrip2_pages() {
    place_pages();
}

// Each property in the order Top, Left, Width, Height; the first refused assignment ends the layout.
bool Shell::place_pages() {
    auto place = [](Control& ctl, double left, double top, double width, double height) {
        return ctl.set_Top(top) && ctl.set_Left(left) && ctl.set_Width(width) && ctl.set_Height(height);
    };
    auto same = [&](Control& ctl, Control& as) {
        return place(ctl, as.Left(), as.Top(), as.Width(), as.Height());
    };
    auto& t2 = c("TabStrip2");
    auto& f7 = c("Frame7");
    // 1-5: the hex-view pages
    if (!place(f7, t2.Left() + 50, 400, t2.Width() - 100, t2.Height() - 350)) return false;
    f7.ZOrder(0);
    auto& b = c("txtBuffer");
    if (!place(b, 80, 200, f7.Width() - 130, f7.Height() - 300)) return false;
    if (!same(c("txtBuffer2"), b)) return false;
    if (!same(c("frmDataFlash"), f7)) return false;
    if (!same(c("txtDataFlash1"), b)) return false;
    if (!same(c("tetDataFlash2"), b)) return false;
    // 6-9: the column headers
    auto &a0 = c("txtBufferAddress", 0), &a1 = c("txtBufferAddress", 1), &a2 = c("txtBufferAddress", 2),
         &a3 = c("txtBufferAddress", 3);
    if (!(a0.set_Top(220) && a0.set_Left(c("txtBuffer2").Left() + 100))) return false;
    a0.ZOrder(0);
    if (!(a1.set_Top(a0.Top()) && a1.set_Left(a0.Left() + 750))) return false;
    double w1 = f7.Width() - a1.Left() - 100;
    if (w1 > 4455) w1 = 4455;
    if (!a1.set_Width(w1)) return false;
    a1.ZOrder(0);
    if (!(a2.set_Top(a0.Top()) && a2.set_Left(a0.Left()))) return false;
    a2.ZOrder(0);
    if (!(a3.set_Top(a1.Top()) && a3.set_Left(a1.Left()) && a3.set_Width(a1.Width()))) return false;
    a3.ZOrder(0);
    // 10-11: the scroll bars
    auto &v0 = c("vscFile", 0), &v1 = c("vscFile", 1);
    if (!(v0.set_Top(b.Top() + 10) && v0.set_Left(f7.Width() - 330) && v0.set_Height(f7.Height() - 350)))
        return false;
    v0.ZOrder(0);
    if (!(v1.set_Top(v0.Top()) && v1.set_Left(v0.Left()) && v1.set_Height(v0.Height()))) return false;
    v1.ZOrder(0);
    // 12-13
    auto& f21 = c("Frame21");
    if (!same(f21, f7)) return false;
    if (!same(c("fra_Batch_quantity"), f7)) return false;
    auto& com = c("frmCOM_Setings");
    if (!com.set_Width(f21.Width())) return false;
    // 14-19: the debug lists of Frame21
    auto &l11 = c("Label11"), &l12 = c("Label12"), &d1 = c("lst_debug1"), &d2 = c("lst_debug2");
    if (!(l11.set_Top(135) && l11.set_Left(135))) return false;
    if (!(l12.set_Top(360) && l12.set_Left(l11.Left()))) return false;
    if (!place(d1, 80, 580, (f21.Width() - 200) / 2 - 100, f21.Height() - 900)) return false;
    if (!place(d2, d1.Width() + 110, d1.Top(), d1.Width() + 200, d1.Height())) return false;
    auto &l25 = c("Label25"), &l24 = c("Label24");
    if (!(l25.set_Top(l11.Top()) && l25.set_Left(d2.Left()))) return false;
    if (!(l24.set_Top(l12.Top()) && l24.set_Left(l25.Left()))) return false;
    // 20-21
    auto& f22 = c("Frame22");
    if (!same(f22, f7)) return false;
    double row = f22.Height() - 350;
    auto& cont1 = c("comDebugContinue", 1);
    auto& open1 = c("comOpenCOM", 1);
    auto& nopen1 = c("imgNotOpen", 1);
    if (!cont1.set_Top(row)) return false;
    if (!open1.set_Top(cont1.Top())) return false;
    if (!nopen1.set_Top(open1.Top() + 80)) return false;
    if (!c("imgOpen", 1).set_Top(nopen1.Top())) return false;
    if (!c("comDebugHelp", 1).set_Top(open1.Top())) return false;
    if (!c("comDebugContinue", 2).set_Top(cont1.Top())) return false;
    if (!c("comOpenCOM", 2).set_Top(open1.Top())) return false;
    if (!c("imgNotOpen", 2).set_Top(nopen1.Top())) return false;
    if (!c("imgOpen", 2).set_Top(nopen1.Top())) return false;
    if (!c("comDebugHelp", 2).set_Top(open1.Top())) return false;
    if (!c("comDebugClear", 1).set_Top(cont1.Top())) return false;
    if (!c("comDebugClear", 2).set_Top(cont1.Top())) return false;
    // 22-27: the lists of Frame22
    auto &d3 = c("lst_debug3"), &d4 = c("lst_debug4");
    if (!place(d3, 0, d1.Top(), (com.Width() - 30) / 2, d1.Height())) return false;
    auto &l15 = c("Label15"), &l14 = c("Label14");
    if (!(l15.set_Top(80) && l15.set_Left(d3.Left()))) return false;
    if (!(l14.set_Top(315) && l14.set_Left(l15.Left()))) return false;
    if (!place(d4, d1.Width() + 230, d1.Top(), d3.Width(), d1.Height())) return false;
    auto &l26 = c("Label26"), &l27 = c("Label27");
    if (!(l26.set_Top(l15.Top()) && l26.set_Left(d4.Left()))) return false;
    if (!(l27.set_Top(l14.Top()) && l27.set_Left(l26.Left()))) return false;
    return true;
}

void Shell::comMastWindow_Click() {
    auto& b = c("comMastWindow");
    if (b.Caption() == "收缩主窗体") {
        window_shrunk_ = true;
        b.set_Caption("恢复主窗体");
        shrink_width_ = static_cast<int>(round_even(c("Frame1").Width() + 300));
        form_.set_Width(form_.Width() - shrink_width_);
        form_.set_Left(form_.Left() + shrink_width_);
        c("comClear_OK_Count").set_Visible(false);
        c("txtWrite_OK_Count").set_Visible(false);
    } else {
        window_shrunk_ = false;
        b.set_Caption("收缩主窗体");
        form_.set_Width(form_.Width() + shrink_width_);
        form_.set_Left(form_.Left() - shrink_width_);
        c("comClear_OK_Count").set_Visible(true);
        c("txtWrite_OK_Count").set_Visible(true);
    }
}

// ---------------------------------------------------------------- tabs

namespace {
// The page of the selected tab (its index - 1), or nothing: with no tab selected (a refused tab was
// deselected) the visible page stays, and a tab captioned "_no_" is deselected and refused.
std::optional<int> accepted_page(TabStrip& t) {
    int index = t.selected_index();
    if (index < 1) return std::nullopt;
    if (t.tab_caption(index) == "_no_") {
        t.set_tab_selected(index, false);
        return std::nullopt;
    }
    return index - 1;
}
}  // namespace

void Shell::TabStrip1_Click() {
    auto& strip = get<TabStrip>("TabStrip1");
    // New captions (a model change) can take another number of rows: the pages move with them.
    if (form_.is_shown() && c("Picture1").Top() != c("TabStrip1").Top() + 320 + TabStrip1_extra_height(strip))
        Form_Resize();
    auto accepted = accepted_page(strip);
    if (!accepted) return;
    int page = *accepted;
    for (const char* n : {"fraAuto_Increase", "Frame9", "Frame12", "Frame10", "Frame8", "fraAboutHardWare",
                          "Frame4", "Frame11", "Frame18"})
        c(n).set_Visible(false);
    // The frame's fixed place, unless the option lines shown reach below it (family 6's low-voltage
    // reset line lies at 2600): then it stays below the last line, where the option panel put it.
    double top = 2565;
    for (int i = 8; i <= 13; ++i)
        if (Control* line = form_.find("Picture2", i); line && line->Visible())
            top = std::max(top, line->Top() + line->Height() + 100);
    auto& f16 = c("Frame16");
    f16.set_Height(420);
    f16.set_Top(top);
    f16.set_Left(0);
    f16.set_Width(c("Frame12").Width());
    static const char* const pages[] = {"Frame12", "Frame8", "Frame18",          "Frame4", "fraAuto_Increase",
                                        "Frame11", "Frame9", "fraAboutHardWare", "Frame10"};
    if (page >= 0 && page < 9) c(pages[page]).set_Visible(true);
}

void Shell::TabStrip2_Click() {
    auto accepted = accepted_page(get<TabStrip>("TabStrip2"));
    if (!accepted) return;
    int page = *accepted;
    for (const char* n : {"Frame7", "Frame21", "Frame22", "fraDebug"}) c(n).set_Visible(false);
    resize_TabStrip2();
    c("fra_Batch_quantity").set_Visible(false);
    if (page == 0) {
        c("Frame7").set_Visible(true);
        c("Frame7").ZOrder(0);
    } else if (page == 1) {
        layout_debug_page();
    } else if (page == 2) {
        c("fra_Batch_quantity").set_Visible(true);
        c("fra_Batch_quantity").ZOrder(0);
    }
}

void Shell::layout_debug_page() {
    // Run-time errors are ignored here: a refused assignment leaves that property and goes on.
    for (const char* n : {"ImgSplitter", "Picture6", "Picture8", "Frame19", "picReceive", "picSend",
                          "picOpenCloseCOM", "Picture10", "picSpreadWindow"})
        c(n).set_BorderStyle(0);
    // 2-3
    auto& t2 = c("TabStrip2");
    t2.set_Height(form_.Height() - 650);
    t2.ZOrder(0);
    auto &page = c("fraDebug"), &f7 = c("Frame7");
    page.set_Top(f7.Top());
    page.set_Left(f7.Left());
    page.set_Width(f7.Width());
    page.set_Height(t2.Height() - 320);
    page.set_BorderStyle(0);
    page.set_Visible(true);
    page.ZOrder(0);
    const double W = page.Width(), H = page.Height();
    // 4
    auto& split = c("ImgSplitter");
    double S = W - Frame24_Width_;
    if (S > W - 10) S = W - 10;
    if (S < 50) S = 50;
    split.set_Left(S);
    // 5: bands from the bottom up
    auto &spread = c("picSpreadWindow"), &settings = c("frmCOM_Setings"), &openclose = c("frmOpenCloseCOM"),
         &send = c("frmSend");
    spread.set_Top(H - spread.Height());
    settings.set_Left(0);
    settings.set_Top(spread.Top() - settings.Height());
    settings.set_Width(W);
    openclose.set_Left(0);
    openclose.set_Top(settings.Top() - openclose.Height());
    openclose.set_Width(W);
    send.set_Left(0);
    send.set_Top(openclose.Top() - send.Height() - 100);
    send.set_Width(W);
    // 6: the receive pane
    auto &recv = c("frmReceive"), &picr = c("picReceive"), &texr = c("texReceive");
    recv.set_Left(0);
    recv.set_Top(0);
    recv.set_Width(S);
    recv.set_Height(send.Top() - 120);
    picr.set_Left(70);
    picr.set_Top(recv.Height() - 600);
    picr.set_Width(recv.Width() - 100);
    texr.set_Left(70);
    texr.set_Top(220);
    texr.set_Width(recv.Width() - 100);
    texr.set_Height(recv.Height() - 800);
    // 7
    auto& bar = c("picSplitter");
    for (Control* s : {&split, &bar}) {
        s->set_Top(recv.Top());
        s->set_Height(recv.Height());
    }
    // 8: the right panel
    auto& f24 = c("Frame24");
    f24.set_Top(recv.Top());
    f24.set_Height(recv.Height());
    f24.set_Left(S + split.Width());
    long w = round_even(W - S - 50);
    if (w < 0) w = 0;
    if (w > W - 100) {
        w = round_even(W - 100);
        f24.set_Left(50);
    }
    f24.set_Width(static_cast<double>(w));
    // 9. The strips keep 30 on both sides: as wide as the panel from Left 30 they would run past it,
    // and the panel itself already ends past the page, cutting the rows' hex boxes.
    auto &p6 = c("Picture6"), &f19 = c("Frame19"), &p8 = c("Picture8");
    p6.set_Left(30);
    p6.set_Top(texr.Top());
    p6.set_Width(std::max(0.0, f24.Width() - 60));
    f19.set_Left(p6.Left());
    f19.set_Top(p6.Top() + p6.Height() - 100);
    f19.set_Width(p6.Width());
    p8.set_Left(p6.Left());
    p8.set_Top(f24.Height() - p8.Height() - 30);
    p8.set_Width(p6.Width());
    // 10: the 25 send rows
    auto& hex0 = c("cheSpreadHex", 0);
    for (int i = 0; i <= 24; ++i) {
        auto &btn = c("comSpreadSendCom", i), &txt = c("texSpreadSend", i), &hex = c("cheSpreadHex", i);
        btn.set_Left(0);
        txt.set_Left(btn.Width() - 20);
        hex.set_Left(f19.Width() - hex0.Width());
        txt.set_Width(hex.Left() - btn.Width() + 20);
        hex.ZOrder(0);
        btn.ZOrder(0);
    }
    // 11
    c("comSpreadAutoSend").set_Left(0);
    f19.set_Height(p8.Top() - p6.Height() - 150);
    // A row that the frame's height cuts is hidden whole rather than shown in part.
    for (int i = 0; i <= 24; ++i) {
        auto &btn = c("comSpreadSendCom", i), &txt = c("texSpreadSend", i), &hex = c("cheSpreadHex", i);
        const bool whole = txt.Top() + txt.Height() <= f19.Height();
        for (Control* part : {&btn, &txt, &hex}) part->set_Visible(whole);
    }
    c("Label18").set_Left(20);
    c("Label10").set_Left(hex0.Left() - 80);
    c("Label13").set_Left(p6.Width() / 2 - 300);
    // 12
    c("texSend").set_Width(send.Width() - 100);
    // 13: the tool strips, right-aligned when the page is wide enough
    auto& p10 = c("Picture10");
    Control* strips[] = {&c("picSend"), &c("picOpenCloseCOM"), &spread};
    for (Control* s : strips) s->set_Width(p10.Width());
    if (W > p10.Width()) {
        p10.set_Left(W - p10.Width() - 30);
        for (Control* s : strips) s->set_Left(p10.Left());
    } else {
        p10.set_Left(10);
        for (Control* s : strips) s->set_Left(10);
    }
}

void Shell::ImgSplitter_MouseDown(int, int, double, double) {
    auto &split = c("ImgSplitter"), &bar = c("picSplitter");
    bar.set_Left(split.Left());
    bar.set_Top(split.Top() + 40);
    bar.set_Width(60);
    bar.set_Height(split.Height() - 90);
    bar.ZOrder(0);
    bar.set_Visible(true);
    splitter_moving_ = true;
}

void Shell::ImgSplitter_MouseMove(int, int, double x, double) {
    if (!splitter_moving_) return;
    auto &split = c("ImgSplitter"), &bar = c("picSplitter");
    double W = c("fraDebug").Width();
    double p = split.Left() + x;
    if (p < 20)
        bar.set_Left(20);
    else if (p > W - 50)
        bar.set_Left(W - 20);
    else
        bar.set_Left(p);
    long w = round_even(W - bar.Left());
    if (w < 100) w = 100;
    if (w > 32767) w = 32767;
    Frame24_Width_ = static_cast<int>(w);
    save_setting("Frame24_Width", std::to_string(Frame24_Width_));
}

void Shell::ImgSplitter_MouseUp(int, int, double, double) {
    c("ImgSplitter").set_Left(c("picSplitter").Left());
    layout_debug_page();
    c("picSplitter").set_Visible(false);
    splitter_moving_ = false;
}

}  // namespace shell
