"""gep as a scikit-learn regressor: Gene Expression Programming by symbolic regression."""

from geplab.regressor import GepRegressor

__all__ = ["GepRegressor"]
