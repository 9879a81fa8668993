#pragma once

class QLineEdit;

// What the MAC-octet edits of every family share, wherever they stand (a model page's network
// group or a sub-page of its own).
namespace frame {

// Letters typed into or set in `edit` become upper case.
void KeepUpperCase(QLineEdit* edit);
// Centred text in an edit as wide as two wide characters (one octet).
void CenterOctetText(QLineEdit* edit);
// `edit`, which takes a whole MAC address ("19:2D:96:31:CF:B1"), is at least wide enough to show
// one whole: twelve of the widest hex digits and five colons.
void FitWholeMacAddress(QLineEdit* edit);
// The MAC-edit chain (OnMacEditChange): when the octet edit `edit` holds exactly two characters,
// `next` (the following edit in the focus order) gets its whole text selected, its caret into view
// and the keyboard focus, so the operator types the address on without reaching for the mouse. Any
// other length, or no next edit (the last octet), changes nothing. The edits have no length limit.
void OnMacEditChange(const QLineEdit* edit, QLineEdit* next);

} // namespace frame
