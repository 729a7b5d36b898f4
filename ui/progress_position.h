// Moving the progress bar as the job's progress calls expect.
#pragma once

class QProgressBar;

// Sets the bar to pos, or to the nearer end of its range when pos lies
// outside it. QProgressBar ignores such a value and would keep showing the
// old one; the job sets 0 on a bar whose range begins at 1.
void SetProgressPosition(QProgressBar& bar, int pos);
