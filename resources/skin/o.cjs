/* Quorvane light skin.
   A Qt style sheet for the main window, read from x/o.cjs beside the program.
   Colours follow the program icon: slate ink #1d3d52, teal #2878a0, pale sheet blues
   #d3e1ea / #e8f0f5 and the orange arrow #f08a24. Fonts and sizes are left to the window. */

QWidget#Form1 {
    background-color: #f4f8fa;
    color: #1d3d52;
}

QPushButton {
    background-color: #ffffff;
    color: #1d3d52;
    border: 1px solid #9ab4c6;
    border-radius: 4px;
    padding: 2px 6px;
}

QPushButton:hover {
    background-color: #e8f0f5;
    border-color: #2878a0;
}

QPushButton:pressed {
    background-color: #d3e1ea;
    border-color: #1d3d52;
}

QPushButton:focus {
    border: 1px solid #f08a24;
}

QPushButton:disabled {
    background-color: #f4f8fa;
    color: #9ab4c6;
    border-color: #d3e1ea;
}

QTreeView {
    background-color: #ffffff;
    alternate-background-color: #f4f8fa;
    color: #1d3d52;
    border: 1px solid #9ab4c6;
    border-radius: 3px;
    selection-background-color: #2878a0;
    selection-color: #ffffff;
}

QTreeView::item:hover {
    background-color: #e8f0f5;
}

QTreeView::item:selected {
    background-color: #2878a0;
    color: #ffffff;
}

QHeaderView::section {
    background-color: #e8f0f5;
    color: #1d3d52;
    border: none;
    border-bottom: 1px solid #9ab4c6;
    border-right: 1px solid #d3e1ea;
    padding: 2px 6px;
}

QProgressBar {
    background-color: #ffffff;
    color: #1d3d52;
    border: 1px solid #9ab4c6;
    border-radius: 3px;
    text-align: center;
}

QProgressBar::chunk {
    background-color: #f08a24;
    border-radius: 2px;
}

QToolTip {
    background-color: #ffffff;
    color: #1d3d52;
    border: 1px solid #2878a0;
    padding: 3px;
}
