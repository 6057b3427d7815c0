#pragma once

// The program's picture ids and the size and subject of the art drawn for
// each (resources/images/, made by resources/tools/draw-images.cpp).
// Icons are i<id>.png, bitmaps b<id>.png. Pictures that are not listed yet
// have no art: loading them fails as a missing resource does. An id may name
// both a bitmap and an icon (426 is the analyze bar header and the badge of
// instrument 1): a picture is found by its kind and its id.
//
// Fields: id, bitmap (1) or icon (0), width, height, subject.
#define PE_IMAGE_TABLE(X)                                                   \
  X(122, 1, 35, 32, "display area: whole screen, active")                 \
  X(123, 1, 34, 31, "display area: upper half, active")                   \
  X(124, 1, 34, 31, "display area: lower half, active")                   \
  X(125, 1, 35, 32, "display area: whole screen, inactive")               \
  X(126, 1, 34, 31, "display area: upper half, inactive")                 \
  X(127, 1, 34, 31, "display area: lower half, inactive")                 \
  X(411, 1, 224, 32, "display mode strip: numeric,wave,trend,bar,vector,split") \
  X(412, 1, 320, 32, "display mode strip: numeric,wave,bar,vector,trend,list,fft,split,split") \
  X(413, 1, 192, 32, "display mode strip: numeric,wave,trend,bar,vector") \
  X(414, 1, 224, 32, "display mode strip: numeric,wave,trend,bar,vector,split") \
  X(113, 1, 112, 120, "motor mode picture: no motor")                       \
  X(114, 1, 112, 120, "motor mode picture: MTR1 choice 1")                  \
  X(115, 1, 112, 120, "motor mode picture: MTR2 choice 1")                  \
  X(116, 1, 112, 120, "motor mode picture: MTR1 choice 2")                  \
  X(117, 1, 112, 120, "motor mode picture: MTR2 choice 2")                  \
  X(118, 1, 112, 120, "motor mode picture: MTR1 choice 3")                  \
  X(119, 1, 112, 120, "motor mode picture: MTR2 choice 3")                  \
  X(120, 1, 112, 120, "motor mode picture: MTR1 choice 0")                  \
  X(121, 1, 112, 120, "motor mode picture: MTR2 choice 0")                  \
  X(132, 0, 54, 54, "step connect, disabled")                                \
  X(133, 0, 54, 54, "step connect")                                          \
  X(134, 0, 54, 54, "step setting, disabled")                                \
  X(135, 0, 54, 54, "step setting")                                          \
  X(136, 0, 54, 54, "step measure, disabled")                                \
  X(137, 0, 54, 54, "step measure")                                          \
  X(138, 0, 54, 54, "step file, disabled")                                   \
  X(139, 0, 54, 54, "step file")                                             \
  X(140, 0, 54, 54, "step exit, disabled")                                   \
  X(141, 0, 54, 54, "step exit")                                             \
  X(144, 0, 13, 13, "step arrow")                                            \
  X(145, 0, 31, 31, "help")                                                  \
  X(168, 0, 48, 48, "diagram computer")                                     \
  X(169, 0, 64, 40, "diagram instrument: any other model, unnamed")        \
  X(172, 0, 16, 16, "one down triangle")                                    \
  X(173, 0, 16, 16, "two down triangles")                                   \
  X(174, 0, 16, 16, "one up triangle")                                      \
  X(175, 0, 16, 16, "two up triangles")                                     \
  X(176, 0, 16, 16, "left triangle with bar")                               \
  X(177, 0, 64, 40, "diagram instrument: QX9600")                           \
  X(216, 1, 736, 32, "toolbar strip measure, plain")                        \
  X(217, 1, 736, 32, "toolbar strip measure, captioned")                    \
  X(230, 0, 16, 16, "move up")                                              \
  X(231, 0, 16, 16, "move down")                                            \
  X(241, 1, 300, 36, "connect bar header")                                  \
  X(242, 1, 300, 36, "measure bar header")                                  \
  X(245, 1, 300, 36, "file bar header")                                     \
  X(246, 1, 300, 36, "setting bar header")                                  \
  X(257, 0, 54, 54, "step analyze, first")                                   \
  X(258, 0, 24, 24, "connect mode")                                         \
  X(259, 0, 24, 24, "exit mode")                                            \
  X(260, 0, 24, 24, "measure mode")                                         \
  X(263, 0, 24, 24, "file mode")                                            \
  X(264, 0, 24, 24, "setting mode")                                         \
  X(267, 1, 300, 36, "exit bar header")                                     \
  X(270, 1, 16, 16, "check box, empty")                                     \
  X(271, 1, 16, 16, "check box, ticked")                                    \
  X(272, 1, 39, 13, "strip of three radio images: plain, unchosen, chosen")   \
  X(293, 1, 736, 32, "toolbar strip measure, disabled, harmonics on some")  \
  X(299, 0, 32, 32, "viewer settings on")                                   \
  X(300, 0, 32, 32, "viewer settings off")                                  \
  /* the file pane's instrument pictures, by model */                       \
  X(353, 0, 32, 32, "file method instrument on: QX410 family")              \
  X(355, 0, 32, 32, "file method instrument off: QX410 family")             \
  X(356, 0, 32, 32, "file method instrument on: QX422 family")              \
  X(357, 0, 32, 32, "file method instrument off: QX422 family")             \
  X(505, 0, 32, 32, "file method instrument on: QX600")                     \
  X(506, 0, 32, 32, "file method instrument off: QX600")                    \
  X(507, 0, 32, 32, "file method instrument on: QX7300")                    \
  X(508, 0, 32, 32, "file method instrument off: QX7300")                   \
  X(509, 0, 32, 32, "file method instrument on: other")                     \
  X(510, 0, 32, 32, "file method instrument off: other")                    \
  X(618, 0, 32, 32, "file method instrument on: QX7300R")                   \
  X(619, 0, 32, 32, "file method instrument off: QX7300R")                  \
  X(10103, 0, 32, 32, "file method instrument on: QX9600")                  \
  X(10104, 0, 32, 32, "file method instrument off: QX9600")                 \
  X(310, 0, 64, 40, "diagram instrument: QX410 family")                     \
  X(311, 0, 64, 40, "diagram instrument: QX422 and QX423")                  \
  X(321, 0, 20, 10, "diagram cable across, loose")                          \
  X(322, 0, 12, 40, "diagram cable down 1, loose")                          \
  X(323, 0, 12, 150, "diagram cable down 2, loose")                         \
  X(324, 0, 12, 260, "diagram cable down 3, loose")                         \
  X(325, 0, 12, 40, "diagram cable from computer 1, loose")                 \
  X(326, 0, 12, 40, "diagram cable from computer 2, loose")                 \
  X(327, 0, 12, 40, "diagram cable from computer 3, loose")                 \
  X(328, 0, 20, 10, "diagram cable across, joined")                         \
  X(329, 0, 12, 40, "diagram cable down 1, joined")                         \
  X(330, 0, 12, 150, "diagram cable down 2, joined")                        \
  X(331, 0, 12, 260, "diagram cable down 3, joined")                        \
  X(332, 0, 12, 40, "diagram cable from computer 1, joined")                \
  X(333, 0, 12, 40, "diagram cable from computer 2, joined")                \
  X(334, 0, 12, 40, "diagram cable from computer 3, joined")                \
  X(352, 0, 16, 16, "line queued")                                          \
  X(361, 0, 400, 24, "pane caption strip")                                  \
  X(362, 0, 400, 24, "pane caption strip, second kind")                     \
  X(363, 1, 30, 15, "header check images: unchecked, checked")              \
  X(364, 1, 736, 32, "toolbar strip measure, disabled")                     \
  X(365, 0, 16, 16, "language editor")                                      \
  X(383, 1, 24, 24, "expand all")                                           \
  X(385, 0, 32, 32, "demonstration")                                        \
  X(392, 1, 501, 98, "demo start banner")                                   \
  X(386, 0, 16, 16, "add")                                                  \
  X(387, 0, 16, 16, "delete")                                               \
  X(397, 0, 290, 28, "setting panel title strip")                           \
  X(426, 1, 300, 36, "analyze bar header")                                  \
  X(427, 1, 736, 32, "toolbar strip analyze, plain")                        \
  X(428, 1, 736, 32, "toolbar strip analyze, disabled, harmonics on some")  \
  X(429, 1, 736, 32, "toolbar strip analyze, disabled")                     \
  X(430, 1, 736, 32, "toolbar strip analyze, captioned")                    \
  X(431, 1, 736, 32, "toolbar strip analyze, disabled, no waves")           \
  X(432, 1, 736, 32, "toolbar strip measure, disabled, no waves")           \
  X(436, 0, 24, 24, "meter, small frame")                                   \
  X(437, 0, 24, 24, "meter, twin frame")                                    \
  X(438, 0, 24, 24, "meter, six-channel frame")                             \
  X(439, 0, 24, 24, "meter, seven-channel frame")                           \
  X(440, 0, 24, 24, "all elements")                                         \
  X(455, 0, 64, 40, "diagram instrument: QX600")                            \
  X(456, 0, 64, 40, "diagram instrument: QX7300")                           \
  X(465, 0, 16, 16, "favourite star")                                       \
  X(466, 0, 16, 16, "next (down arrow)")                                    \
  X(467, 0, 16, 16, "previous (up arrow)")                                  \
  X(483, 0, 12, 12, "badge 1, grey")                                        \
  X(484, 0, 12, 12, "badge 2, green")                                       \
  X(485, 0, 12, 12, "badge 2, grey")                                        \
  X(486, 0, 12, 12, "badge 3, green")                                       \
  X(487, 0, 12, 12, "badge 3, grey")                                        \
  X(488, 0, 12, 12, "badge 4, green")                                       \
  X(489, 0, 12, 12, "badge 4, grey")                                        \
  X(490, 0, 12, 12, "badge 5, green")                                       \
  X(491, 0, 12, 12, "badge 5, grey")                                        \
  X(492, 0, 12, 12, "badge 6, green")                                       \
  X(493, 0, 12, 12, "badge 6, grey")                                        \
  X(494, 0, 12, 12, "badge 1, green")                                       \
  X(501, 0, 24, 24, "element 1")                                            \
  X(502, 0, 24, 24, "element 2")                                            \
  X(503, 0, 24, 24, "element 3")                                            \
  X(504, 0, 24, 24, "element 4")                                            \
  X(511, 0, 32, 32, "batch copy model: QX410 family")     \
  X(512, 0, 32, 32, "batch copy model: QX422 family")     \
  X(513, 0, 32, 32, "batch copy model: QX600")            \
  X(514, 0, 32, 32, "batch copy model: QX7300, QX9600")   \
  X(515, 0, 32, 32, "batch copy model: QX8500")           \
  X(516, 0, 16, 16, "remote on")                                            \
  X(530, 0, 54, 54, "step analyze, disabled")                                \
  X(531, 0, 54, 54, "step analyze")                                          \
  X(538, 0, 24, 24, "graph position")                                       \
  X(539, 0, 24, 24, "go")                                                   \
  X(540, 0, 24, 24, "halt, lit")                                            \
  X(541, 0, 24, 24, "halt")                                                 \
  X(542, 0, 24, 24, "reset, lit")                                           \
  X(543, 0, 24, 24, "reset")                                                \
  X(544, 0, 24, 24, "object, lit")                                          \
  X(545, 0, 24, 24, "object")                                               \
  X(546, 0, 24, 24, "reset state")                                          \
  X(547, 0, 24, 24, "running state")                                        \
  X(548, 0, 24, 24, "halted state")                                         \
  X(549, 0, 24, 24, "ready state")                                          \
  X(550, 0, 24, 24, "error state")                                          \
  X(551, 0, 24, 24, "timer reached state")                                  \
  X(552, 0, 12, 12, "legend: valid (green square)")                         \
  X(553, 0, 12, 12, "legend: invalid (white square)")                       \
  X(563, 0, 47, 18, "model picture QX410")                                  \
  X(564, 0, 47, 18, "model picture QX410E")                                 \
  X(565, 0, 47, 18, "model picture QX410EH")                                \
  X(566, 0, 47, 18, "model picture QX410HC")                                \
  X(567, 0, 47, 18, "model picture QX422/QX423")                            \
  X(568, 0, 47, 18, "model picture QX422E/QX423E")                          \
  X(569, 0, 47, 18, "model picture QX600")                                  \
  X(570, 0, 47, 18, "model picture QX7300")                                 \
  X(571, 0, 47, 18, "model picture QX7300E")                                \
  X(572, 0, 47, 18, "model picture QX8500")                                 \
  X(573, 0, 47, 18, "model picture QX8500E")                                \
  X(575, 0, 24, 24, "meter, eight-channel frame")                           \
  X(576, 0, 12, 12, "badge 7, grey")                                        \
  X(577, 0, 12, 12, "badge 7, green")                                       \
  X(591, 1, 450, 175, "filter diagram: line filter, advanced")            \
  X(592, 1, 450, 175, "filter diagram: frequency measurement, advanced")   \
  X(593, 1, 450, 175, "filter diagram: second frequency measurement")      \
  X(594, 1, 450, 175, "filter diagram: line filter, simple")               \
  X(595, 1, 450, 175, "filter diagram: frequency measurement, simple")     \
  X(596, 0, 26, 18, "module picture 1")                                     \
  X(597, 0, 26, 18, "module picture 2")                                     \
  X(598, 0, 26, 18, "module picture 3")                                     \
  X(599, 0, 26, 18, "module picture 4")                                     \
  X(600, 0, 26, 18, "module picture 5")                                     \
  X(601, 0, 26, 18, "module picture 6")                                     \
  X(607, 0, 16, 16, "module without an icon")                               \
  X(608, 0, 26, 18, "instrument group 1")                                   \
  X(609, 0, 26, 18, "instrument group 2")                                   \
  X(610, 0, 16, 16, "open folder")                                          \
  X(611, 0, 26, 18, "instrument group 3")                                   \
  X(612, 0, 26, 18, "instrument group 4")                                   \
  X(617, 0, 47, 18, "model picture QX7300R")                                \
  X(620, 0, 64, 40, "diagram instrument: QX7300R")                          \
  /* setting window tab pictures and demo editor buttons */                \
  X(388, 0, 16, 16, "demo editor spare button 1")                         \
  X(389, 0, 16, 16, "demo editor spare button 2")                         \
  X(419, 0, 23, 17, "tab badge element 1")                                \
  X(420, 0, 23, 17, "tab badge element 2")                                \
  X(421, 0, 23, 17, "tab badge element 3")                                \
  X(422, 0, 23, 17, "tab badge element 4")                                \
  X(423, 0, 23, 17, "tab badge element 5")                                \
  X(424, 0, 23, 17, "tab badge element 6")                                \
  X(425, 0, 23, 17, "tab badge element all")                              \
  X(426, 0, 23, 17, "tab badge instrument 1")                             \
  X(427, 0, 23, 17, "tab badge instrument 2")                             \
  X(428, 0, 23, 17, "tab badge instrument 3")                             \
  X(429, 0, 23, 17, "tab badge instrument 4")                             \
  X(430, 0, 48, 48, "tab model picture QX110/QX130/QX410")                \
  X(431, 0, 48, 48, "tab model picture QX422/QX423")                      \
  X(432, 0, 48, 48, "tab model picture QX600")                            \
  X(433, 0, 48, 48, "tab model picture QX7300")                           \
  X(434, 0, 48, 48, "tab model picture QX8500/RG2600")                    \
  X(435, 0, 23, 17, "tab badge instrument all")                           \
  X(441, 0, 48, 48, "tab view mode picture 3")                            \
  X(442, 0, 48, 48, "tab view mode picture 4")                            \
  X(443, 0, 48, 48, "tab view mode picture 5")                            \
  X(447, 0, 48, 48, "tab view mode picture 0")                            \
  X(448, 0, 48, 48, "tab view mode picture 1")                            \
  X(449, 0, 48, 48, "tab view mode picture 2")                            \
  X(444, 0, 24, 24, "view button: both pages, detail")                    \
  X(445, 0, 24, 24, "view button: favourites page, detail")               \
  X(446, 0, 24, 24, "view button: setting page, detail")                  \
  X(450, 0, 24, 24, "view button: both pages, simple")                    \
  X(451, 0, 24, 24, "view button: favourites page, simple")               \
  X(452, 0, 24, 24, "view button: setting page, simple")                  \
  X(526, 0, 48, 48, "tab picture column menu")                            \
  X(527, 0, 48, 48, "tab picture settings copy")                          \
  X(623, 0, 48, 48, "tab model picture QX7300R")                          \
  X(624, 0, 24, 24, "meter, rack frame")                                    \
  X(10101, 0, 48, 48, "tab model picture QX9600")                         \
  X(10102, 0, 23, 17, "tab badge element 7")                              \
  X(10105, 0, 47, 18, "model picture QX9600") \
  /* mode bars: status images, labels, range boxes; range readout glyphs, drawn */ \
  /* tall because the readout squeezes its canvas to a third of its height */ \
  X(273, 1, 52, 17, "status AVG, dim")                                      \
  X(274, 1, 52, 17, "status MaxHold, dim")                                  \
  X(275, 1, 52, 17, "status Scaling, dim")                                  \
  X(276, 1, 42, 22, "status FREQ, dim")                                     \
  X(277, 1, 42, 22, "status LINE, dim")                                     \
  X(278, 1, 52, 17, "status AVG, lit")                                      \
  X(279, 1, 52, 17, "status MaxHold, lit")                                  \
  X(280, 1, 52, 17, "status Scaling, lit")                                  \
  X(282, 1, 42, 22, "status FREQ, lit")                                     \
  X(283, 1, 42, 22, "status LINE, lit")                                     \
  X(284, 1, 60, 11, "mode bar label RANGE")                                 \
  X(285, 1, 74, 24, "range box")                                            \
  X(286, 1, 74, 24, "range box AUTO")                                       \
  X(288, 1, 52, 22, "measuring mode DC")                                    \
  X(291, 1, 52, 22, "measuring mode RMS")                                   \
  X(295, 1, 50, 11, "mode bar label FILTER")                                \
  X(296, 1, 12, 40, "readout unit V")                                       \
  X(297, 1, 20, 40, "readout unit kA")                                      \
  X(298, 1, 20, 40, "readout unit kV")                                      \
  X(299, 1, 20, 40, "readout unit mA")                                      \
  X(300, 1, 20, 40, "readout unit mV")                                      \
  X(301, 1, 20, 40, "readout unit A")                                       \
  X(302, 1, 20, 40, "readout unit V")                                       \
  X(417, 1, 52, 22, "measuring mode blank")                                 \
  X(418, 1, 52, 22, "measuring mode RMEAN")                                 \
  X(419, 1, 50, 11, "mode bar label UMODE")                                 \
  X(420, 1, 50, 11, "mode bar label IMODE")                                 \
  X(421, 1, 52, 22, "measuring mode MEAN")                                  \
  X(422, 1, 36, 11, "mode bar label QX")                                    \
  X(423, 1, 36, 11, "mode bar label EL")                                    \
  X(424, 1, 52, 17, "status NULL, lit")                                     \
  X(425, 1, 52, 17, "status NULL, dim")                                     \
  X(177, 1, 12, 40, "readout digit 0")                                      \
  X(178, 1, 12, 40, "readout digit 1")                                      \
  X(179, 1, 12, 40, "readout digit 2")                                      \
  X(180, 1, 12, 40, "readout digit 3")                                      \
  X(181, 1, 12, 40, "readout digit 4")                                      \
  X(182, 1, 12, 40, "readout digit 5")                                      \
  X(183, 1, 12, 40, "readout digit 6")                                      \
  X(184, 1, 12, 40, "readout digit 7")                                      \
  X(185, 1, 12, 40, "readout digit 8")                                      \
  X(186, 1, 12, 40, "readout digit 9")                                      \
  X(193, 1, 6, 40, "readout decimal point")                                 \
  X(187, 1, 12, 40, "readout unit A")                                        \
  X(188, 1, 20, 40, "readout unit kA")                                       \
  X(189, 1, 20, 40, "readout unit kV")                                       \
  X(190, 1, 20, 40, "readout unit mA")                                       \
  X(191, 1, 20, 40, "readout unit mV")                                       \
  X(192, 1, 12, 40, "readout unit V")                                        \
  X(195, 1, 12, 40, "readout letter V")                                      \
  X(198, 1, 30, 40, "readout word Auto")                                    \
  X(33331, 1, 12, 40, "readout upper dash")                                 \
  X(33332, 1, 12, 40, "readout lower dash")                                 \
  X(33334, 1, 20, 40, "readout unit none lit")
