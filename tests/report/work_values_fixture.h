// Working values for the listing tests of the writers and the screens.
#pragma once

#include "engine/engine.h"

namespace orba::testing {

// A plausible state of the engine part-way through a chart run.
inline void fillWorkValues(Engine& e) {
  // A reference, so the engine's own state is written; fields not set below keep what they held.
  Work& w = e.w;
  w.FT = 14.2f, w.TD = 12.5f, w.HR = 12, w.MN = 30;
  w.AE1 = 0.1234f, w.AE2 = 0.2345f, w.AEC1 = 0.0873f, w.AEC2 = 0.1745f;
  w.AEF1 = 0.0873f, w.AEF2 = 0.1745f, w.AEE1 = 0.0524f, w.AEE2 = 0.1047f, w.NN = 3;
  // AI[3] and AI[4] lie either side of zero by less than the listing's three decimals, so they
  // floor to 0 and -.001.
  w.PASS = 1, w.AI[1] = 0.612f, w.AI[2] = 0.5f, w.AI[3] = 0.0005f, w.AI[4] = -0.0005f, w.AI[5] = 1.25f;
  w.HA = 312.5f;
  // FOF[1] equals foF2 below, while FOF[2] differs, which lets a test tell the listing's two foF2
  // items apart.
  w.FOF[1] = 9.871f, w.FOF[2] = 10.02f, w.MUF1 = 25.61f, w.MUF2 = 21.5f, w.EMUF1 = 12.75f, w.EMUF2 = 8.3f;
  w.FECO = 11.2f, w.foF2 = 9.871f, w.foE = 3.21f, w.MUF = 25.61f, w.EMUF = 12.75f, w.EMODE = 0;
  w.CHI[1] = 1.2f, w.CHI[2] = 1.1f, w.CHI[4] = 0.9f, w.CHI[5] = 0.8f;
  w.AGL = 6.1f, w.AGR = -2.35f, w.LP = 153.2f, w.LABS = 12.6f, w.LDIST = 128.4f;
  w.LREF = 9.5f, w.LION = 2.25f, w.FS = 18.5f, w.SS = -105.3356f, w.SR = 5, w.DX = 105;
  // Only the first set holds results, matching PASS 1: FS, SS and SN repeat FS1, SS1 and SN1, and
  // the second set stays at -32000.
  w.FS1 = 18.5f, w.FS2 = -32000, w.SS1 = -105.3356f, w.SS2 = -32000, w.SN1 = 12.3f, w.SN2 = -32000;
  w.XF = 61.25f, w.YD = 0.8641f, w.XD = -0.1003f, w.XM = 0.7999f;
  w.FA = 1234.567f, w.FC = 27.3f, w.GA = 11.4f, w.QA = 1.0416f, w.QB = 0.1197f;
  w.QC = 0.2417f, w.QD = 0.3512f, w.QV = 5.3243f, w.QR = -0.0561f, w.QS = 0.7123f, w.QT = 0.9001f;
  w.SN = 12.3f, w.FF = -131.6f, w.FZ = 2.8f, w.PP = 87;
}

}  // namespace orba::testing
