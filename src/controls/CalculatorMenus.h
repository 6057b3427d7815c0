#pragma once

// The menu resources of the calculator's drop-down buttons: 577 Function,
// 579 K, 580 MATH, 581 Time, 582 Wave, 583 WF, 604 instrument, 605 Element
// and 606 Order. Each has one popup, the button's menu. Start-up (and tests)
// call this once.
void RegisterCalculatorMenus();
